#pragma once
// The guide's snippets, one function a module; each runs headless and returns 0 when it did what
// its guide says.

int TouchInputFirstUse();
int SaveFirstUse();
int DesignPatternsFirstUse();
int LevelManagerFirstUse();
int MenusFirstUse();
int CameraManagerFirstUse();
