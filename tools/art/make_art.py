#!/usr/bin/env python3
"""Writes the SVG sources of the game's art under content/art/ (run it after changing a picture here)."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import board
import characters
import gems
import mainart
import panels
from svgkit import write

# The recipe pictures of the missions our levels name.
RECIPES = ('bagel', 'brioche', 'cake', 'cookie', 'crumble', 'donut', 'eclair', 'muffin', 'pie', 'pretzel', 'scone',
           'strudel', 'tart', 'waffle')
ROOT = os.path.join(os.path.dirname(__file__), '..', '..', 'content', 'art')


def main():
    for group in (gems.pieces(), board.overlays(), panels.panels()):
        for name, svg in group.items():
            write(ROOT, f'grid/{name}.svg', svg)
    main = {'granny_normal': mainart.granny(False), 'granny_angry': mainart.granny(True),
            'facebook_avatar_default': mainart.avatar(), 'game_type_score': mainart.game_type_score(),
            'check_unchecked': mainart.check_unchecked()}
    for style in ('fb', 'blue', 'green', 'beige', 'white'):
        main[f'popup_button_{style}'] = mainart.popup_button(style)
    for name, svg in main.items():
        write(ROOT, f'main/{name}.svg', svg)
    for episode in (0, 1, 10000):
        write(ROOT, f'textures/grid_background/{episode}.svg', mainart.backdrop(episode))
    for name in RECIPES:
        write(ROOT, f'textures/recipes/{name}.svg', mainart.recipe(name))
    for name, svg in characters.pictures().items():
        write(ROOT, f'characters/{name}.svg', svg)
    folder = os.path.join(ROOT, '..', 'characters')
    os.makedirs(folder, exist_ok=True)
    for n in range(len(characters.CHARACTERS)):
        with open(os.path.join(folder, f'skeleton_{n}.xml'), 'w') as f:
            f.write(characters.skeleton(n))
    with open(os.path.join(folder, 'characters.json'), 'w') as f:
        f.write(characters.anchors_json())


if __name__ == '__main__':
    main()
