#!/usr/bin/env python3
"""Prints the state tree XML that a Standalone settings file keeps under "filterState", or with
--set id=value ... replaces those parameter values (or properties of the state's root, such as editorWidth)
in it and writes the file back.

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


def encode(block):
    bits = int.from_bytes(block, "little")
    count = (len(block) * 8 + 5) // 6
    return "%d.%s" % (len(block), "".join(TABLE[(bits >> (6 * i)) & 63] for i in range(count)))


def state_xml(block):
    if block[:4] != b"VC2!":
        sys.exit("filterState is not a binary XML block")
    length = struct.unpack("<I", block[4:8])[0]
    return block[8 : 8 + length].rstrip(b"\0").decode("utf-8")


def state_block(text):
    data = text.encode("utf-8")
    return b"VC2!" + struct.pack("<I", len(data)) + data + b"\0"


def set_params(text, pairs):
    for pid, v in pairs.items():
        text, n = re.subn(r'(<PARAM id="%s" value=")[^"]*"' % re.escape(pid), r'\g<1>%s"' % v, text)
        if n == 0:
            # Not a parameter: a property of the state's root element, such as editorWidth.
            text, n = re.subn(r'^(\s*(?:<\?[^>]*\?>\s*)?<[^>?]*\s%s=")[^"]*"' % re.escape(pid), r'\g<1>%s"' % v, text, count=1)
        if n != 1:
            sys.exit("no parameter " + pid)
    return text


def main():
    path = sys.argv[1]
    setting = len(sys.argv) > 2 and sys.argv[2] == "--set"
    tree = ET.parse(path)
    for value in tree.getroot().iter("VALUE"):
        if value.get("name") == "filterState":
            text = state_xml(decode(value.get("val")))
            if not setting:
                sys.stdout.write(text + "\n")
                return
            pairs = dict(a.split("=", 1) for a in sys.argv[3:])
            value.set("val", encode(state_block(set_params(text, pairs))))
            tree.write(path, encoding="UTF-8", xml_declaration=True)
            return
    sys.exit("no filterState in " + path)


if __name__ == "__main__":
    main()
