// Content names the game's enumerations by their value names.
#include "game/e_character_state.h"
#include "game/e_ftue_anim.h"
#include "game/e_obstacle_type.h"
#include "game/e_umbrella_state.h"
#include "platform/content/type_registry.h"

// A value left out of these lists has no name for content to use. Changing a string breaks content
// written with the old one, whereas renumbering an enumerator leaves the names valid.
CANOPY_REGISTER_ENUM(ECharacterState, {"Idle", ECharacterState::Idle}, {"Running", ECharacterState::Running},
                     {"Flying", ECharacterState::Flying}, {"Suffering", ECharacterState::Suffering},
                     {"Fall", ECharacterState::Fall}, {"Win", ECharacterState::Win});
CANOPY_REGISTER_ENUM(EObstacleType, {"FlyingFans", EObstacleType::FlyingFans},
                     {"FacingFans", EObstacleType::FacingFans}, {"Clouds", EObstacleType::Clouds});
CANOPY_REGISTER_ENUM(EUmbrellaState, {"Closed", EUmbrellaState::Closed},
                     {"MidOpened", EUmbrellaState::MidOpened}, {"Opened", EUmbrellaState::Opened});
// FtueTrigger's anim field has this type, so these names choose the hint of a tutorial step.
CANOPY_REGISTER_ENUM(EFtueAnim, {"None", EFtueAnim::None}, {"SwipeDown", EFtueAnim::SwipeDown},
                     {"SwipeUp", EFtueAnim::SwipeUp});
