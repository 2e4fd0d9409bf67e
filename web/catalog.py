#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The page's catalogs as a script (the page's policy lets it fetch nothing): the JSON
scripts/ts_to_json.py makes of each catalog, by language, as self.TaliwenCatalogs.

usage: catalog.py OUTPUT.js LANGUAGE=CATALOG.ts..."""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
import ts_to_json  # noqa: E402

if len(sys.argv) < 3:
    sys.exit(__doc__)
catalogs = {}
for pair in sys.argv[2:]:
    language, path = pair.split("=", 1)
    catalogs[language] = ts_to_json.catalog(path)
with open(sys.argv[1], "w", encoding="utf-8") as f:
    f.write("self.TaliwenCatalogs = " + json.dumps(catalogs, ensure_ascii=False, sort_keys=True) + ";\n")
