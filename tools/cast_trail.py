#!/usr/bin/env python3
"""How much of the screen a cast's item covers, and how often it is drawn black.

    tools/cast_trail.py [--rows R] [--at F,F,...] [--record FILE [--trail N]] [--screen F] CAST

Plays CAST, an asciicast of devuva (one event a frame, as `devuva -c` writes
it), through a small model of the terminal it was written for: the cursor
moves, colours, erasures and text of that terminal's strings, nothing else
(any other sequence stops it with an error). After each frame given to --at
(default 3000,9000,18000, those past the end left out) it prints how many of
the shown cells hold an "X" (--rows R: only rows 1 to R count, as a terminal
of R rows shows them; default all the cast's rows). With --record, the run's
record (the same run, made with -l -f FILE), it also counts the frames whose
item's cell, at the recorded position, ends the frame as an "X" in colour 0
(black), and names the first few; with --trail N as well, the X cells of
the last screen that none of the last N frames drew (0 where the trail fades
as -T N says). --screen F prints the screen after frame F
as text, to hold it against a player's (asciinema cat into a tmux pane).
"""

import argparse
import json
import re
import sys

SEQUENCE = re.compile(r"\x1b\[([?0-9;]*)([A-Za-z@])|\x1b\(B|\x1b[78=>]")


class Terminal:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.chars = [[" "] * width for _ in range(height)]
        self.fg = [[None] * width for _ in range(height)]
        self.row = self.column = 0
        self.wrap = False
        self.colour = None

    def scroll(self):
        self.chars.pop(0)
        self.fg.pop(0)
        self.chars.append([" "] * self.width)
        self.fg.append([None] * self.width)

    def put(self, char):
        if self.wrap:
            self.column = 0
            self.wrap = False
            if self.row == self.height - 1:
                self.scroll()
            else:
                self.row += 1
        self.chars[self.row][self.column] = char
        self.fg[self.row][self.column] = self.colour
        if self.column == self.width - 1:
            self.wrap = True
        else:
            self.column += 1

    def sgr(self, text):
        numbers = [int(n) if n else 0 for n in text.split(";")] if text else [0]
        i = 0
        while i < len(numbers):
            n = numbers[i]
            if n in (0, 39):
                self.colour = None
            elif 30 <= n <= 37:
                self.colour = n - 30
            elif 90 <= n <= 97:
                self.colour = n - 90 + 8
            elif n == 38 and i + 2 < len(numbers) and numbers[i + 1] == 5:
                self.colour = numbers[i + 2]
                i += 2
            elif n == 48 and i + 2 < len(numbers) and numbers[i + 1] == 5:
                i += 2
            i += 1

    def erase(self, row, first, last):
        for column in range(first, last):
            self.chars[row][column] = " "
            self.fg[row][column] = None

    def feed(self, data):
        at = 0
        while at < len(data):
            char = data[at]
            if char == "\x1b":
                match = SEQUENCE.match(data, at)
                if not match:
                    raise ValueError(f"unknown sequence {data[at:at + 12]!r}")
                at = match.end()
                if match.group(2) is None:
                    continue
                self.control(match.group(1), match.group(2))
                continue
            at += 1
            if char == "\r":
                self.column, self.wrap = 0, False
            elif char == "\n":
                if self.row == self.height - 1:
                    self.scroll()
                else:
                    self.row += 1
                self.wrap = False
            elif char == "\b":
                self.column, self.wrap = max(0, self.column - 1), False
            elif ord(char) < 32:
                raise ValueError(f"unknown control {char!r}")
            else:
                self.put(char)

    def control(self, text, final):
        if text.startswith("?"):
            return
        numbers = [int(n) if n else 0 for n in text.split(";")] if text else []

        def arg(i, default=1):
            return numbers[i] if len(numbers) > i and numbers[i] else default

        if final == "m":
            self.sgr(text)
            return
        self.wrap = False
        if final == "H":
            self.row = min(arg(0), self.height) - 1
            self.column = min(arg(1), self.width) - 1
        elif final == "G":
            self.column = min(arg(0), self.width) - 1
        elif final == "d":
            self.row = min(arg(0), self.height) - 1
        elif final == "C":
            self.column = min(self.column + arg(0), self.width - 1)
        elif final == "D":
            self.column = max(self.column - arg(0), 0)
        elif final == "A":
            self.row = max(self.row - arg(0), 0)
        elif final == "B":
            self.row = min(self.row + arg(0), self.height - 1)
        elif final == "K":
            mode = arg(0, 0)
            first, last = {0: (self.column, self.width), 1: (0, self.column + 1), 2: (0, self.width)}[mode]
            self.erase(self.row, first, last)
        elif final == "J":
            mode = arg(0, 0)
            rows = {0: range(self.row + 1, self.height), 1: range(0, self.row), 2: range(self.height)}[mode]
            if mode == 0:
                self.erase(self.row, self.column, self.width)
            elif mode == 1:
                self.erase(self.row, 0, self.column + 1)
            for row in rows:
                self.erase(row, 0, self.width)
        elif final == "X":
            self.erase(self.row, self.column, min(self.column + arg(0), self.width))
        else:
            raise ValueError(f"unknown sequence ESC [{text}{final}")


def positions(path):
    with open(path, "rb") as record:
        numbers = [int(line) for line in record.read().split()]
    return list(zip(numbers[0::2], numbers[1::2]))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("cast")
    parser.add_argument("--rows", type=int)
    parser.add_argument("--at", default="3000,9000,18000")
    parser.add_argument("--record")
    parser.add_argument("--trail", type=int)
    parser.add_argument("--screen", type=int)
    options = parser.parse_args()

    with open(options.cast) as cast:
        header = json.loads(cast.readline())
        events = [json.loads(line) for line in cast if line.strip()]
    terminal = Terminal(header["width"], header["height"])
    rows = min(options.rows or terminal.height, terminal.height)
    at = {int(f) for f in options.at.split(",")}
    drawn = positions(options.record) if options.record else None
    black = []
    for frame, (_, _, data) in enumerate(events, start=1):
        terminal.feed(data)
        if drawn is not None and frame <= len(drawn):
            column, row = drawn[frame - 1]
            if 1 <= row <= terminal.height and 1 <= column <= terminal.width:
                if terminal.chars[row - 1][column - 1] == "X" and terminal.fg[row - 1][column - 1] == 0:
                    black.append(frame)
        if frame in at:
            covered = sum(line.count("X") for line in terminal.chars[:rows])
            cells = rows * terminal.width
            print(f"frame {frame}: {covered} of {cells} cells hold an X ({100 * covered / cells:.1f} %)")
        if frame == options.screen:
            for line in terminal.chars:
                print("".join(line).rstrip())
    print(f"{len(events)} frames")
    if drawn is not None:
        first = ", ".join(str(f) for f in black[:5])
        print(f"{len(black)} frames draw the item black" + (f" (first: {first})" if black else ""))
    if drawn is not None and options.trail:
        recent = set(drawn[max(0, len(events) - options.trail):len(events)])
        older = sum(1 for row in range(terminal.height) for column in range(terminal.width)
                    if terminal.chars[row][column] == "X" and (column + 1, row + 1) not in recent)
        print(f"{older} X cells at the end were drawn before the last {options.trail} frames")


if __name__ == "__main__":
    try:
        main()
    except ValueError as error:
        sys.exit(f"cast_trail.py: {error}")
