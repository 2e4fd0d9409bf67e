#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails when a text the user reads would stay Russian in English:
  - a Cyrillic string literal in the program's sources that is not marked for translation
    (tr, QT_TR_NOOP, QT_TRANSLATE_NOOP, translate, Tr, TrNoop), but for the few listed below;
  - a marked text the catalog lacks or leaves unfinished, or a catalog entry no source has any
    more (lupdate run over the sources into a copy of translations/taliwen_en.ts);
  - a translation whose %1...%9 differ from its source's;
  - a catalog that scripts/ts_to_json.py cannot turn into its JSON twin.
Run by CTest; `scripts/update_translations.sh` brings the catalog up to the sources."""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROOMS = ['app', 'cli', 'platform', 'raster', 'assets', 'skin', 'import', 'export']
EXTRA = ['tools/makesis/sis_format.h', 'tools/makesis/sis_format.cpp']

# Russian that never reaches the user translated, by file and text.
NOT_TEXTS = {
    ('app/project_menu.cpp', 'Русский'),  # the language's own name in the language menu
    ('platform/error.cpp', 'файл'),  # a tag compared in the code
    ('platform/error.cpp', 'не папка'),  # the same tag's other value
    ('platform/cancel.h', 'Отменено'),  # a called-off reading's result is dropped, never shown
    ('app/x_display.h', '^Taliwen версия| — Taliwen'),  # the tests' pattern for the window's title
}
MARKS = re.compile(r'(?:\btr|\bQT_TR_NOOP|\bQT_TRANSLATE_NOOP\s*\(\s*"[^"]*"\s*,|\btranslate\s*\(\s*"[^"]*"\s*,|'
                   r'\bTr\s*\(\s*"[^"]*"\s*,|\bTrNoop\s*\(\s*"[^"]*"\s*,)\s*\(?\s*$')
CYRILLIC = re.compile('[\u0400-\u04ff]')


def sources():
    found = []
    for room in ROOMS:
        for dirpath, _, files in os.walk(os.path.join(ROOT, room)):
            for f in files:
                if not f.endswith(('.cpp', '.h')) or f.endswith('_test.cpp') or f.startswith('test_'):
                    continue
                found.append(os.path.relpath(os.path.join(dirpath, f), ROOT))
    return sorted(found) + EXTRA


def literals(text):
    """(offset, text) of each group of adjacent string literals, comments skipped."""
    i, n, out = 0, len(text), []
    while i < n:
        if text.startswith('//', i):
            i = text.find('\n', i)
            i = n if i < 0 else i
        elif text.startswith('/*', i):
            i = text.find('*/', i) + 2
        elif text[i] == "'":
            m = re.compile(r"'(?:[^'\\]|\\.)*'").match(text, i)
            i = m.end() if m else i + 1
        elif text[i] == '"':
            start, parts = i, []
            while True:
                m = re.compile(r'"((?:[^"\\]|\\.)*)"').match(text, i)
                parts.append(m.group(1))
                i = m.end()
                gap = re.compile(r'\s*').match(text, i).end()
                if gap < n and text[gap] == '"':
                    i = gap
                    continue
                break
            out.append((start, ''.join(parts)))
        else:
            i += 1
    return out


def unmarked():
    problems = []
    for path in sources():
        text = open(os.path.join(ROOT, path), encoding='utf-8').read()
        for at, literal in literals(text):
            if not CYRILLIC.search(literal) or (path, literal) in NOT_TEXTS:
                continue
            if not MARKS.search(text[max(0, at - 120):at]):
                line = text.count('\n', 0, at) + 1
                problems.append('%s:%d: a text not marked for translation: "%s"' % (path, line, literal[:80]))
    return problems


def catalog_problems():
    lupdate = os.environ.get('LUPDATE') or shutil.which('lupdate') or '/usr/lib/qt6/bin/lupdate'
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        ts = os.path.join(tmp, 'taliwen_en.ts')
        shutil.copy(os.path.join(ROOT, 'translations', 'taliwen_en.ts'), ts)
        subprocess.run([lupdate, '-silent', '-locations', 'none', '-source-language', 'ru', '-target-language', 'en',
                        '-I', ROOT, '-tr-function-alias', 'translate+=Tr,QT_TRANSLATE_NOOP+=TrNoop'] + sources() +
                       ['-ts', ts], cwd=ROOT, check=True)
        sys.path.insert(0, os.path.join(ROOT, 'scripts'))
        import ts_to_json
        import xml.etree.ElementTree as ET
        for context in ET.parse(ts).getroot().iter('context'):
            name = ts_to_json.text_of(context.find('name'))
            for message in context.iter('message'):
                source = ts_to_json.text_of(message.find('source'))
                translation = message.find('translation')
                kind = translation.get('type') if translation is not None else 'unfinished'
                if kind in ('vanished', 'obsolete'):
                    problems.append('%s: "%s": in the catalog, in no source (scripts/update_translations.sh)' % (name, source[:80]))
                elif kind == 'unfinished' or not ts_to_json.text_of(translation):
                    problems.append('%s: "%s": not translated' % (name, source[:80]))
                else:
                    places = sorted(set(re.findall(r'%[1-9]', source)))
                    if sorted(set(re.findall(r'%[1-9]', ts_to_json.text_of(translation)))) != places:
                        problems.append('%s: "%s": the translation has other places than %s' % (name, source[:80], places))
        entries = ts_to_json.catalog(ts)
        json.loads(json.dumps(entries, ensure_ascii=False))
        if not entries.get('tw'):
            problems.append('ts_to_json.py gives no texts of the core')
    return problems


def main():
    problems = unmarked() + catalog_problems()
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
