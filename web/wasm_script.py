#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The WebAssembly module as a script: the page may fetch nothing (connect-src 'none'), so the
module comes in as a script of the site and the page hands its bytes to the loader.

usage: wasm_script.py MODULE.wasm OUTPUT.js"""
import base64
import sys

if len(sys.argv) != 3:
    sys.exit(__doc__)
with open(sys.argv[1], "rb") as f:
    data = base64.b64encode(f.read()).decode("ascii")
with open(sys.argv[2], "w", encoding="ascii") as f:
    f.write("// The core, compiled to WebAssembly (made by web/wasm_script.py).\nself.TaliwenWasm = '" + data + "';\n")
