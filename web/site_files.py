#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The service worker of the built site: the list of the site's files it keeps, and a version
made of their contents, so that a new build replaces what browsers keep.

usage: site_files.py SITE_DIR SW_TEMPLATE"""
import hashlib
import json
import os
import sys

if len(sys.argv) != 3:
    sys.exit(__doc__)
site, template = sys.argv[1:]
files = []
digest = hashlib.sha256()
for folder, dirs, names in os.walk(site):
    dirs.sort()
    for name in sorted(names):
        path = os.path.join(folder, name)
        rel = os.path.relpath(path, site).replace(os.sep, "/")
        if rel == "sw.js":
            continue
        files.append("./" if rel == "index.html" else rel)
        digest.update(rel.encode() + b"\0")
        with open(path, "rb") as f:
            digest.update(f.read())
with open(template, encoding="utf-8") as f:
    text = f.read()
text = text.replace("@VERSION@", digest.hexdigest()[:16]).replace("@FILES@", json.dumps(files))
with open(os.path.join(site, "sw.js"), "w", encoding="utf-8") as f:
    f.write(text)
