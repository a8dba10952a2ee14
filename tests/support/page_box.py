#!/usr/bin/env python3
"""Finds the page in a screen grab of the editor (`xwd -root -silent`) by its ruled lines and margin line.

  page_box.py SCREEN.xwd X Y W H   prints "left top right bottom bars" for the editor area X Y W H: the page's box
                                   (right and bottom exclusive) and how many pixels outside the box, but inside the
                                   area, are not the page colour (the corner resizer's 18 by 18 pixels left out).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xwd_to_png import Screen  # noqa: E402

PAGE = (0xF1, 0xF1, 0xF1)


def is_ruled(p):
    # The ruled lines' blue-grey, also where they blend into the page; ink is darker.
    return p[2] - p[0] >= 10 and p[0] >= 110


def is_margin(p):
    return p[0] - p[2] >= 10 and p[0] >= 120


def main(argv):
    screen = Screen(argv[1])
    x0, y0, w, h = (int(v) for v in argv[2:6])
    rows = [screen.rgb_row(y, x0, w) for y in range(y0, y0 + h)]
    pixel = lambda x, y: rows[y][3 * x:3 * x + 3]

    ruled_rows = [y for y in range(h) if sum(is_ruled(pixel(x, y)) for x in range(0, w, 8)) > w // 32]
    if not ruled_rows:
        print("no ruled lines found")
        return 1
    y = ruled_rows[len(ruled_rows) // 2]
    ruled_x = [x for x in range(w) if is_ruled(pixel(x, y))]
    left, right = ruled_x[0], ruled_x[-1] + 1
    # The margin line lies under the ruled lines' left end; at twice the design size it is over 3 pixels wide.
    margin_cols = [x for x in range(max(0, left - 6), min(w, left + 4))
                   if sum(is_margin(pixel(x, yy)) for yy in range(0, h, 4)) > 4]
    if not margin_cols:
        print("no margin line found")
        return 1
    column = margin_cols[0]
    margin_y = [yy for yy in range(h) if is_margin(pixel(column, yy))]
    top, bottom = margin_y[0], margin_y[-1] + 1
    left = min(left, column)

    # Pixels outside the box, a run at a time: a run of the plain page colour needs no look at each pixel.
    plain = bytes(PAGE) * w

    def off_in(yy, start, end):
        if start >= end or rows[yy][3 * start:3 * end] == plain[:3 * (end - start)]:
            return 0
        return sum(max(abs(a - b) for a, b in zip(pixel(x, yy), PAGE)) > 6 for x in range(start, end))

    off = 0
    for yy in range(h):
        end = w - 18 if yy >= h - 18 else w  # the corner resizer
        if top - 1 <= yy <= bottom:  # edge pixels blend with the page
            off += off_in(yy, 0, min(end, max(0, left - 1))) + off_in(yy, min(end, right + 1), end)
        else:
            off += off_in(yy, 0, end)
    print(x0 + left, y0 + top, x0 + right, y0 + bottom, off)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
