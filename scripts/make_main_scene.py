#!/usr/bin/env python3
# Writes content/scenes/main.json, the main scene (build index 0): game manager, touch input,
# level manager, the rendering camera with its brain and camera manager, managed cameras 0 (run)
# and 1 (finish), and the menu manager's canvas with its screens on a 1080 x 1920 reference.
# This is the one source of that file: the committed scene is exactly what this writes (a unit test
# runs it and compares), so change the scene here and run it again, never by hand in the JSON.
#
#   scripts/make_main_scene.py [CONTENT_DIR]    (default: the repository's content/)
import json, os, sys
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'content')
ids = [1000]
def nid():
    ids[0] += 1
    return ids[0]
def rect(anchorMin=None, anchorMax=None, size=None, pos=None, pivot=None):
    r = {}
    if anchorMin is not None: r['anchorMin'] = anchorMin
    if anchorMax is not None: r['anchorMax'] = anchorMax
    if size is not None: r['sizeDelta'] = size
    if pos is not None: r['anchoredPosition'] = pos
    if pivot is not None: r['pivot'] = pivot
    return r
FULL = dict(anchorMin=[0, 0], anchorMax=[1, 1], size=[0, 0])
def ui(name, r, components=(), children=(), oid=None, active=None):
    o = {'id': oid or nid(), 'name': name, 'rect': r, 'components': list(components), 'children': list(children)}
    if active is not None: o['active'] = active
    return o
def text(s, size, color=(1, 1, 1, 1), cid=None):
    c = {'type': 'Text', 'fields': {'text': s, 'fontSize': size, 'alignment': 'MiddleCenter', 'raycastTarget': False, 'color': list(color)}}
    if cid: c['id'] = cid
    return c
def image(color, cid=None, filled=False, raycast=False):
    f = {'color': list(color), 'raycastTarget': raycast}
    if filled:
        f.update({'type': 'Filled', 'fillMethod': 'Horizontal', 'fillAmount': 0, 'fillOrigin': 0})
    c = {'type': 'Image', 'fields': f}
    if cid: c['id'] = cid
    return c
def trigger(event, target, method):
    return {'type': 'EventTrigger', 'fields': {event: [{'target': {'ref': target}, 'method': method}]}}

def screen(name, kind, fields, content, screen_id):
    body_id, group_id, body_obj = nid(), nid(), nid()
    comp = {'id': screen_id, 'type': kind, 'fields': dict(body={'ref': body_id}, **fields)}
    body = ui(name + 'Body', rect(**FULL), [
        {'id': body_id, 'type': 'Body', 'fields': {'rectTransform': {'ref': body_obj}, 'canvasGroup': {'ref': group_id}}},
        {'id': group_id, 'type': 'CanvasGroup'}],
        [ui('SafeArea', rect(**FULL, pivot=[0, 0]), [{'type': 'SafeArea'}], content)], oid=body_obj)
    return ui(name, rect(**FULL), [comp], [body])

SKY = (0.45, 0.72, 0.95, 1)
BAR_BG = (0, 0, 0, 0.35)
BAR = (1.0, 0.78, 0.1, 1)
BUTTON = (0.95, 0.35, 0.2, 1)

LOADING, GAME, FTUE, WIN, FAIL = 10, 20, 30, 40, 50
loading_bar = nid()
loading = screen('Loading', 'Menus.Loading', {'progress': {'ref': loading_bar}}, [
    ui('Background', rect(**FULL), [image(SKY)]),
    ui('Title', rect(size=[1000, 200], pos=[0, 300]), [text('Canopy', 150)]),
    ui('BarBack', rect(size=[800, 40], pos=[0, -200]), [image(BAR_BG)], [
        ui('Bar', rect(**FULL), [image(BAR, cid=loading_bar, filled=True)])]),
], LOADING)

caption, game_bar, start_area = nid(), nid(), nid()
start_hint = 2059  # added after the ids from 2052 on were given out
start_trigger = trigger('pointerDown', GAME, 'StartGame')
start_trigger['fields']['pointerDown'].append({'target': {'ref': start_hint}, 'method': 'DeactivateObject'})
game = screen('Game', 'Menus.Game', {'level': {'ref': caption}, 'progress': {'ref': game_bar}, 'start': {'ref': start_area}}, [
    # The start area covers the screen: the first touch starts the run and may go on as the drag.
    # The hint goes with the first touch.
    ui('StartArea', rect(**FULL), [image((1, 1, 1, 0), raycast=True),
                                   dict(start_trigger, id=start_area)], [
        ui('StartHint', rect(size=[1000, 160], pos=[0, -560]), [text('Tap to start', 70, cid=start_hint)])]),
    # The HUD is one row in the top band of the safe area, the caption left of the bar: above where
    # the far track and the clouds ahead come into view, and clear of the corners for buttons.
    ui('Level', rect(anchorMin=[0.5, 1], anchorMax=[0.5, 1], size=[220, 70], pos=[-190, -50]), [text('Level 1', 50, cid=caption)]),
    ui('ProgressBack', rect(anchorMin=[0.5, 1], anchorMax=[0.5, 1], size=[360, 24], pos=[110, -50]), [image(BAR_BG)], [
        ui('Progress', rect(**FULL), [image(BAR, cid=game_bar, filled=True)])]),
], GAME)

hint_text, hint_anim, hand_image, hand_trail = nid(), nid(), nid(), nid()
ftue = screen('FTUE', 'Menus.FTUE', {'text': {'ref': hint_text}, 'animator': {'ref': hint_anim}}, [
    # The player dismisses the hint by doing what it shows, with any finger, also one already down.
    # A faint shade says the game waits; it catches no pointer, so nothing under it is blocked.
    ui('Dismiss', rect(**FULL), [image((0, 0, 0, 0.15)),
                                 {'type': 'Menus.FtueDismiss', 'fields': {'screen': {'ref': FTUE}, 'dragPixels': 50}}]),
    ui('Hint', rect(anchorMin=[0.5, 1], anchorMax=[0.5, 1], size=[1000, 200], pos=[0, -520]), [text('', 72, cid=hint_text)]),
    # The hand slides along the swipe on a loop, off to the side of the runner, with a trail behind
    # its fingertip; the animator's state says which way.
    ui('SwipeHand', rect(size=[120, 560], pos=[300, -120]), [
        {'id': hint_anim, 'type': 'Animator', 'fields': {'controller': {'path': 'animation/swipe_hint.json'}}},
        {'type': 'Menus.SwipeHand', 'fields': {'animator': {'ref': hint_anim}, 'hand': {'ref': hand_image},
                                               'trail': {'ref': hand_trail}, 'low': [0, -220], 'high': [0, 220]}}], [
        ui('Trail', rect(size=[44, 440]), [{'id': hand_trail, 'type': 'Image', 'fields': {
            'color': [1, 1, 1, 0.45], 'raycastTarget': False, 'type': 'Filled', 'fillMethod': 'Vertical',
            'fillAmount': 0, 'fillOrigin': 0}}]),
        # The picture's pivot is its fingertip, so the position given is where the finger touches.
        ui('Hand', rect(size=[300, 300], pos=[0, -220], pivot=[0.45, 0.93]), [{'id': hand_image, 'type': 'Image', 'fields': {
            'color': [1, 1, 1, 1], 'raycastTarget': False, 'texture': 'ui/hand.png'}}]),
    ]),
], FTUE)

def end_screen(name, kind, title, button, sid):
    return screen(name, kind, {}, [
        ui('Shade', rect(**FULL), [image((0, 0, 0, 0.45), raycast=True)]),
        ui('Title', rect(size=[1000, 200], pos=[0, 250]), [text(title, 110)]),
        ui(button + 'Button', rect(size=[560, 170], pos=[0, -150]),
           [image(BUTTON, raycast=True), trigger('pointerClick', GAME, 'Reload')],
           [ui('Label', rect(**FULL), [text(button, 80)])]),
    ], sid)
win = end_screen('Win', 'Menus.Win', 'Level complete!', 'Next', WIN)
fail = end_screen('Fail', 'Menus.Fail', 'Try again', 'Retry', FAIL)

# --- title and pause screens: ids of their own, from 3001, so the sections above keep theirs ---
sid = [3000]
def sid_next():
    sid[0] += 1
    return sid[0]
TITLE, PAUSE = sid_next(), sid_next()
DEEP = (0.07, 0.2, 0.42, 1)
CANOPY_YELLOW = (1.0, 0.78, 0.1, 1)
title = screen('Title', 'Menus.Title', {}, [
    # The whole screen stops touches: nothing beneath starts while the title is up. The title
    # itself reads the tap that moves on.
    ui('Background', rect(**FULL), [image(DEEP, raycast=True)]),
    ui('Name', rect(size=[1000, 260], pos=[0, 420]), [text('Canopy', 210)]),
    ui('Tagline', rect(size=[1000, 120], pos=[0, 250]), [text('Ride the wind under your umbrella', 56, (0.92, 0.96, 1, 1))]),
    # An umbrella in a few strokes: a stepped canopy over a handle.
    ui('Umbrella', rect(size=[600, 500], pos=[0, -120]), [], [
        ui('Handle', rect(size=[24, 300], pos=[0, -90]), [image((0.92, 0.96, 1, 1))]),
        ui('Crook', rect(size=[80, 24], pos=[-28, -240]), [image((0.92, 0.96, 1, 1))]),
        ui('Canopy3', rect(size=[560, 50], pos=[0, 60]), [image(CANOPY_YELLOW)]),
        ui('Canopy2', rect(size=[440, 50], pos=[0, 110]), [image(CANOPY_YELLOW)]),
        ui('Canopy1', rect(size=[280, 50], pos=[0, 160]), [image(CANOPY_YELLOW)]),
        ui('Tip', rect(size=[24, 40], pos=[0, 205]), [image(CANOPY_YELLOW)])]),
    ui('TapHint', rect(size=[1000, 120], pos=[0, -620]), [text('Tap to play', 72)]),
], TITLE)

# The pause button sits in the in-game screen's safe area, top right, clear of the caption.
pause_button, sound_label, vibration_label = sid_next(), sid_next(), sid_next()
PANEL = (0.08, 0.12, 0.22, 0.96)
game['children'][0]['children'][0]['children'].append(
    ui('PauseButton', rect(anchorMin=[1, 1], anchorMax=[1, 1], size=[150, 150], pos=[-110, -110]),
       [image((0.08, 0.12, 0.22, 0.8), raycast=True), dict(trigger('pointerClick', PAUSE, 'Open'), id=pause_button)], [
        ui('BarLeft', rect(size=[26, 80], pos=[-22, 0]), [image((1, 1, 1, 1))]),
        ui('BarRight', rect(size=[26, 80], pos=[22, 0]), [image((1, 1, 1, 1))])]))
def pause_choice(name, label, colour, method, y, label_id=None):
    return ui(name + 'Button', rect(size=[600, 150], pos=[0, y]),
              [image(colour, raycast=True), trigger('pointerClick', PAUSE, method)],
              [ui('Label', rect(**FULL), [text(label, 66, cid=label_id)])])
pause = screen('Pause', 'Menus.Pause', {'pauseButton': {'ref': pause_button}, 'soundLabel': {'ref': sound_label},
                                        'vibrationLabel': {'ref': vibration_label}}, [
    # The shade takes every touch: nothing under the pause screen hears one.
    ui('Shade', rect(**FULL), [image((0, 0, 0, 0.45), raycast=True)]),
    ui('Panel', rect(size=[820, 1000], pos=[0, 40]), [image(PANEL)], [
        ui('Title', rect(size=[800, 180], pos=[0, 380]), [text('Paused', 110)]),
        pause_choice('Resume', 'Resume', (0.1, 0.5, 0.25, 1), 'Resume', 190),
        pause_choice('Restart', 'Restart level', (0.7, 0.25, 0.1, 1), 'Restart', 5),
        pause_choice('Sound', 'Sound: on', (0.2, 0.3, 0.55, 1), 'ToggleSound', -180, sound_label),
        pause_choice('Vibration', 'Vibration: on', (0.2, 0.3, 0.55, 1), 'ToggleVibration', -365, vibration_label)]),
], PAUSE)

menus = {'id': 5, 'name': 'MenuManager', 'rect': {}, 'components': [
    {'type': 'Canvas'},
    {'type': 'CanvasScaler', 'fields': {'referenceResolution': [1080, 1920], 'matchWidthOrHeight': 0.5}},
    {'type': 'GraphicRaycaster'},
    {'type': 'MenuManager', 'fields': {
        'transitionIn': {'path': 'menus/transitions/fade_in.json'},
        'transitionOut': {'path': 'menus/transitions/fade_out.json'},
        'menuList': {'loading': {'ref': LOADING}, 'game': {'ref': GAME}, 'fTUE': {'ref': FTUE},
                     'win': {'ref': WIN}, 'fail': {'ref': FAIL}}}}],
    # Later children draw on top: the tutorial and the end screens over the in-game screen.
    'children': [game, ftue, win, fail, loading]}
# The pause screen over the level, the title over everything.
menus['children'] += [pause, title]

scene = {'objects': [
    {'id': 1, 'name': 'GameManager', 'components': [{'type': 'GameManager'}]},
    {'id': 2, 'name': 'TouchInput', 'components': [
        {'type': 'TouchInputHandler', 'fields': {'Settings': {'path': 'data/touch_settings.json'}, 'autoEnabledOnStart': True}}]},
    {'id': 3, 'name': 'Levels', 'components': [
        {'type': 'LevelManager', 'fields': {'m_levelSequence': {'path': 'data/level_sequence.json'}}}]},
    {'id': 60, 'name': 'Main Camera', 'tag': 'MainCamera', 'transform': {'localPosition': [0, 5, -9]},
     'components': [
        {'id': 61, 'type': 'Camera'},
        {'id': 62, 'type': 'CameraBrain', 'fields': {'defaultBlend': {'style': 'EaseInOut', 'time': 1.0}}},
        {'id': 63, 'type': 'CameraManager', 'fields': {'camera': {'ref': 61}, 'brain': {'ref': 62},
                                                      'defaultTransition': {'path': 'data/camera_transition.json'}}},
        # Corrects the brain's shot: out of clouds, fans and track, over edges, the runner in frame.
        {'id': 64, 'type': 'CameraClearance'}]},
    # Camera 0 runs behind and above the runner, looking a few metres ahead.
    {'id': 70, 'name': 'RunCamera', 'components': [
        {'id': 71, 'type': 'VirtualCamera', 'fields': {'followOffset': [0, 4.5, -8], 'fieldOfView': 55}},
        {'type': 'ManagedVirtualCamera', 'fields': {'virtualCameraBase': {'ref': 71}, 'virtualCamera': {'ref': 71},
                                                    'setCurrentAtAwake': True}}]},
    # Camera 1 swings to the side and front of the runner for the win, far enough out for the
    # open umbrella to fit, looking at the middle of the figure.
    # The blend to it swings round the runner rather than cutting across close by it.
    {'id': 80, 'name': 'FinishCamera', 'components': [
        {'id': 81, 'type': 'VirtualCamera', 'fields': {'followOffset': [6, 3, 9], 'fieldOfView': 50,
                                                       'blendHint': 'AroundTarget',
                                                       'trackedObjectOffset': [0, 0.4, 0]}},
        {'type': 'ManagedVirtualCamera', 'fields': {'virtualCameraBase': {'ref': 81}, 'virtualCamera': {'ref': 81}}}]},
    menus,
    # The look of the world around the levels: sky and fog, the sun, and the sea far below.
    {'id': 2053, 'name': 'Environment', 'transform': {'localPosition': [0, 0, 0]}, 'components': [
        {'id': 2052, 'type': 'RenderSettings', 'fields': {
            'skyTopColor': [0.3, 0.58, 0.96, 1], 'skyHorizonColor': [0.8, 0.9, 0.99, 1],
            'ambientColor': [0.47, 0.5, 0.62, 1], 'fogStart': 40, 'fogEnd': 130}}]},
    {'id': 2055, 'name': 'Sun', 'transform': {'localPosition': [0, 0, 0], 'localRotation': [48, -35, 0]}, 'components': [
        {'id': 2054, 'type': 'Light', 'fields': {'color': [1, 0.96, 0.88, 1], 'intensity': 0.72}}]},
    {'id': 2058, 'name': 'Sea', 'transform': {'localPosition': [0, -30, 150]}, 'components': [
        {'id': 2056, 'type': 'MeshFilter', 'fields': {'shape': 'Plane', 'size': [1500, 0, 1500], 'segments': 1}},
        {'id': 2057, 'type': 'MeshRenderer', 'fields': {'color': [0.42, 0.7, 0.86, 1]}}]},
]}
os.makedirs(f'{OUT}/scenes', exist_ok=True)
with open(f'{OUT}/scenes/main.json', 'w') as f:
    json.dump(scene, f, indent=1)
    f.write('\n')
