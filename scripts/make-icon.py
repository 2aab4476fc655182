#!/usr/bin/python3
"""Draws the desktop icon (packaging/meadow.png, 256x256): a chick on a meadow."""
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt
from matplotlib.patches import Circle, Ellipse, FancyBboxPatch, Polygon

out = sys.argv[1] if len(sys.argv) > 1 else "packaging/meadow.png"
fig = plt.figure(figsize=(2.56, 2.56), dpi=100)
fig.patch.set_alpha(0)
ax = fig.add_axes([0, 0, 1, 1])
ax.set_xlim(0, 256)
ax.set_ylim(0, 256)
ax.axis("off")

clip = FancyBboxPatch((8, 8), 240, 240, boxstyle="round,pad=0,rounding_size=44", fc="#8fd3f4", ec="none")
ax.add_patch(clip)
sky = ax.imshow([[0.0], [1.0]], extent=(8, 248, 8, 248), cmap=matplotlib.colors.LinearSegmentedColormap.from_list(
    "sky", ["#dff4ff", "#7cc8f0"]), origin="lower", zorder=0)
sky.set_clip_path(clip)
hill = Ellipse((128, 40), 380, 170, fc="#7bc950", ec="none", zorder=1)
hill.set_clip_path(clip)
ax.add_patch(hill)
front = Ellipse((60, 20), 260, 110, fc="#5fb03a", ec="none", zorder=1)
front.set_clip_path(clip)
ax.add_patch(front)
for x, y, c in [(46, 70, "#ffffff"), (206, 84, "#ffd84a"), (180, 52, "#ff8fb1")]:
    ax.add_patch(Circle((x, y), 7, fc=c, ec="none", zorder=2))
    ax.add_patch(Circle((x, y), 2.6, fc="#f5a623", ec="none", zorder=3))

# The chick: body, head, wing, beak, eye, feet.
ax.add_patch(Ellipse((126, 106), 112, 96, fc="#ffd23f", ec="#e0a800", lw=2, zorder=4))
ax.add_patch(Circle((142, 160), 40, fc="#ffd23f", ec="#e0a800", lw=2, zorder=5))
ax.add_patch(Ellipse((104, 110), 46, 30, angle=-20, fc="#ffc400", ec="#e0a800", lw=1.5, zorder=6))
ax.add_patch(Polygon([[178, 166], [204, 156], [178, 148]], closed=True, fc="#ff8c1a", ec="#d96c00", zorder=6))
ax.add_patch(Circle((156, 172), 7, fc="#2b2b2b", ec="none", zorder=6))
ax.add_patch(Circle((158.5, 174.5), 2.2, fc="#ffffff", ec="none", zorder=7))
ax.add_patch(Circle((146, 148), 7, fc="#ff9eb5", ec="none", alpha=0.7, zorder=6))
for x in (110, 140):
    ax.add_patch(Polygon([[x - 10, 58], [x + 10, 58], [x, 70]], closed=True, fc="#ff8c1a", ec="none", zorder=3))

fig.savefig(out, dpi=100, transparent=True)
