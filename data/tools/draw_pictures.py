#!/usr/bin/env python3
"""Draws the pictures of the page files into data/HTML/ (run by hand; the output is committed).

    python3 data/tools/draw_pictures.py [OUTPUT_FOLDER]
"""

import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def convert(out, *args):
    subprocess.run(["convert", *args, "-strip", out], check=True)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "HTML")
    os.makedirs(out, exist_ok=True)
    p = lambda name: os.path.join(out, name)  # noqa: E731

    # A page with a folded corner and three lines of text: a document in force.
    convert(p("docs-frm.gif"), "-size", "11x12", "xc:none",
            "-fill", "white", "-stroke", "#2c5d9a", "-draw", "polygon 0,0 7,0 10,3 10,11 0,11",
            "-fill", "#c9dbf2", "-draw", "polygon 7,0 7,3 10,3",
            "-stroke", "#2c5d9a", "-draw", "line 2,5 8,5", "-draw", "line 2,7 8,7", "-draw", "line 2,9 6,9")
    # The same page struck through in red: a repealed act.
    convert(p("docs-can.gif"), "-size", "16x14", "xc:none",
            "-fill", "white", "-stroke", "#7a7a7a", "-draw", "polygon 2,0 9,0 12,3 12,13 2,13",
            "-fill", "#dddddd", "-draw", "polygon 9,0 9,3 12,3",
            "-stroke", "#9a9a9a", "-draw", "line 4,5 10,5", "-draw", "line 4,7 10,7", "-draw", "line 4,9 8,9",
            "-stroke", "#d01010", "-strokewidth", "2", "-draw", "line 1,2 14,12", "-draw", "line 14,2 1,12")
    # Two small chevrons: the link to an article's details.
    convert(p("arrows.gif"), "-size", "9x9", "xc:none", "-fill", "#1f4e8c", "-stroke", "none",
            "-draw", "polygon 0,1 2,1 5,4 2,7 0,7 3,4", "-draw", "polygon 4,1 6,1 9,4 6,7 4,7 7,4")
    # Notes on the help page.
    convert(p("help-tip.gif"), "-size", "16x16", "xc:none", "-fill", "#f2c200", "-stroke", "#8a6d00",
            "-draw", "circle 8,6 8,1", "-fill", "#8a6d00", "-draw", "rectangle 6,11 10,14")
    # The product logo of the splash window and the start page.
    convert(p("logo.png"), "-size", "480x200", "gradient:#173d73-#2f6fb5",
            "-fill", "#ffffff", "-stroke", "none",
            "-draw", "roundrectangle 28,40 88,120 6,6",
            "-fill", "#173d73", "-draw", "rectangle 38,56 78,60", "-draw", "rectangle 38,68 78,72",
            "-draw", "rectangle 38,80 78,84", "-draw", "rectangle 38,92 66,96",
            "-fill", "#f2c200", "-draw", "polygon 70,100 100,130 86,138 62,108",
            "-fill", "#ffffff", "-font", "DejaVu-Sans-Bold", "-pointsize", "44", "-draw", "text 112,96 'Варникор'",
            "-font", "DejaVu-Sans", "-pointsize", "14",
            "-draw", "text 114,124 'правна и счетоводна информационна система'",
            "-fill", "#c9dbf2", "-pointsize", "13", "-draw", "text 114,178 'версия 5.0'")


if __name__ == "__main__":
    main()
