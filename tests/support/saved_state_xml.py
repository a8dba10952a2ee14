#!/usr/bin/env python3
"""Prints the state tree XML that a Standalone settings file keeps under "filterState".

The value is JUCE's memory-block text: the byte count, a dot, then one character per six bits (least
significant bit first); the block is "VC2!", a 32-bit little-endian length, the XML and a zero byte."""
import re
import struct
import sys
import xml.etree.ElementTree as ET

TABLE = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"


def decode(text):
    size_text, _, chars = text.partition(".")
    size = int(size_text)
    bits = 0
    for i, c in enumerate(chars):
        bits |= TABLE.index(c) << (6 * i)
    return bits.to_bytes((6 * len(chars) + 7) // 8 or 1, "little")[:size]


def main():
    settings = ET.parse(sys.argv[1]).getroot()
    for value in settings.iter("VALUE"):
        if value.get("name") == "filterState":
            block = decode(value.get("val"))
            if block[:4] != b"VC2!":
                sys.exit("filterState is not a binary XML block")
            length = struct.unpack("<I", block[4:8])[0]
            sys.stdout.write(block[8 : 8 + length].rstrip(b"\0").decode("utf-8") + "\n")
            return
    sys.exit("no filterState in " + sys.argv[1])


if __name__ == "__main__":
    main()
