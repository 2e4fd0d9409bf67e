#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Turns a Qt Linguist catalog (translations/taliwen_en.ts) into the JSON a build without Qt
installs as its translator (platform/i18n.h): {"context": {"source": "translation", ...}, ...}.
Unfinished and vanished messages are left out, so their texts stay in the source language.

  scripts/ts_to_json.py translations/taliwen_en.ts > taliwen_en.json
"""
import json
import sys
import xml.etree.ElementTree as ET


def text_of(element):
    """An element's text with Linguist's <byte value="xd"/> put back as the character."""
    if element is None:
        return ''
    parts = [element.text or '']
    for child in element:
        if child.tag == 'byte':
            value = child.get('value', '')
            parts.append(chr(int(value[1:], 16) if value.startswith('x') else int(value)))
        parts.append(child.tail or '')
    return ''.join(parts)


def catalog(path):
    out = {}
    for context in ET.parse(path).getroot().iter('context'):
        name = text_of(context.find('name'))
        for message in context.iter('message'):
            translation = message.find('translation')
            if translation is None or translation.get('type') in ('unfinished', 'vanished', 'obsolete'):
                continue
            text = text_of(translation)
            if text:
                out.setdefault(name, {})[text_of(message.find('source'))] = text
    return out


def main():
    if len(sys.argv) != 2:
        sys.exit('usage: ts_to_json.py CATALOG.ts')
    json.dump(catalog(sys.argv[1]), sys.stdout, ensure_ascii=False, indent=1, sort_keys=True)
    sys.stdout.write('\n')


if __name__ == '__main__':
    main()
