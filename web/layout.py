#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The page's layout, read from the desktop window's own sources at build time, so the two faces
cannot drift: the controls' names, captions, places, sizes and hints (app/tform1.cpp), where the
pictures stand (app/window_view.h), the phone's frame pictures (app/frame_pictures.cpp) and the
menus (app/project_menu.cpp). Anything it cannot find stops the build.

usage: layout.py SOURCE_DIR OUTPUT.js"""
import json
import re
import sys


def read(root, name):
    with open(f"{root}/{name}", encoding="utf-8") as f:
        return f.read()


def need(found, what, count=None):
    if not found or (count is not None and len(found) != count):
        sys.exit(f"layout.py: {what}: found {len(found) if found else 0}, expected {count or 'some'}")
    return found


def c_string(text):
    return json.loads('"' + text + '"')


# A text as the window writes it: plain, or marked for translation (the page shows the Russian
# source, as the window does in Russian).
TEXT = r'(?:QT_TRANSLATE_NOOP\("[^"]*", |QT_TR_NOOP\(|tr\(|QStringLiteral\()?"((?:[^"\\]|\\.)*)"\)?'


def main(root, out):
    form = read(root, "app/tform1.cpp")
    view = read(root, "app/window_view.h")
    frames = read(root, "app/frame_pictures.cpp")
    menu = read(root, "app/project_menu.cpp")

    layout = {}
    layout["caption"] = c_string(need(re.findall(r'const char kCaption\[\] = ' + TEXT + ';', form), "caption", 1)[0])
    w, h = need(re.findall(r"resize\((\d+), (\d+)\);", form), "window size", 1)[0]
    layout["size"] = [int(w), int(h)]
    places = dict((n, [int(x), int(y)]) for n, x, y in re.findall(r"constexpr QPoint (k\w+Place)\{(\d+), (\d+)\};", view))
    for name in ("kSheetPlace", "kPictureTopPlace", "kColumnPlace", "kPictureStagingPlace", "kButtonStagingPlace"):
        need(places.get(name), name)
    layout["places"] = {"Image2": places["kSheetPlace"], "Image100": places["kSheetPlace"],
                        "Image3": places["kPictureTopPlace"], "Image1": places["kColumnPlace"],
                        "Image1000": places["kPictureStagingPlace"], "Image1001": places["kButtonStagingPlace"]}
    home = need(re.search(r"kObjectControlHome\{\{(.*?)\}\};", view, re.S), "object homes")
    layout["objectHome"] = [[int(x), int(y)] for x, y in need(re.findall(r"\{(\d+), (\d+)\}", home.group(1)), "object homes", 12)]
    layout["objectNames"] = need(re.findall(r'"(Image\d+)"', need(re.search(r"kObjectNames\[kObjectCount\] = \{(.*?)\};", form, re.S), "object names").group(1)), "object names", 12)

    layout["frames"] = []
    for name, left, top, width, height, points in need(re.findall(
            r'\{"(Image20\d)", (\d+), (\d+), (\d+), (\d+), \{(.*?)\}\}', frames), "frame pictures", 4):
        layout["frames"].append({"name": name, "left": int(left), "top": int(top), "width": int(width),
                                 "height": int(height),
                                 "fill": [[int(x), int(y)] for x, y in re.findall(r"(\d+), (\d+)", points)]})

    controls = []
    box_rect = need(re.search(r"checkBox1_->setGeometry\((\d+), (\d+), (\d+), (\d+)\);", form), "check box place")
    box_text = need(re.findall(r"checkBox1_->setText\(" + TEXT + r"\);", form) or
                    re.findall(r"new QCheckBox\(" + TEXT + ", this\)", form), "check box text", 1)[0]
    box_hint = need(re.findall(r"checkBox1_->setToolTip\(" + TEXT + r"\);", form), "check box hint", 1)[0]
    controls.append({"name": "CheckBox1", "kind": "checkbox", "text": c_string(box_text),
                     "rect": [int(box_rect.group(i)) for i in range(1, 5)], "hint": c_string(box_hint)})
    radio_text = need(re.findall(r'"(\w+)"', need(re.search(r"kRadioText\[4\] = \{(.*?)\};", form), "radio texts").group(1)), "radio texts", 4)
    geo = need(re.search(r"radio_\[i\]->setGeometry\((\d+), (\d+) \+ (\d+) \* i, (\d+), (\d+)\);", form), "radio geometry")
    x, y0, dy, rw, rh = (int(geo.group(i)) for i in range(1, 6))
    for i, text in enumerate(radio_text):
        controls.append({"name": f"RadioButton{i + 1}", "kind": "radio", "text": text, "rect": [x, y0 + dy * i, rw, rh]})
    for name, text, x, y, bw, bh, hint in need(re.findall(
            r'button\("(\w+)", ' + TEXT + r', QRect\((\d+), (\d+), (\d+), (\d+)\), (?:' + TEXT + r'|nullptr)\)', form),
            "buttons", 9):
        controls.append({"name": name, "kind": "button", "text": c_string(text), "rect": [int(x), int(y), int(bw), int(bh)],
                         "hint": c_string(hint) if hint else None})
    # The panel's place: given in place, or as the window's kInfoPanelRect.
    panel = re.search(r'infopanel_->setGeometry\((\d+), (\d+), (\d+), (\d+)\);', form)
    if panel:
        panel_rect = [int(panel.group(i)) for i in range(1, 5)]
    else:
        need(re.search(r"infopanel_->setGeometry\(kInfoPanelRect\);", form), "information panel")
        rect = need(re.search(r"constexpr QRect kInfoPanelRect\{(\d+), (\d+), (\d+), (\d+)\};", view), "kInfoPanelRect")
        panel_rect = [int(rect.group(i)) for i in range(1, 5)]
    panel_hint = c_string(need(re.findall(r"infopanel_->setToolTip\(" + TEXT + r"\);", form), "panel hint", 1)[0])
    controls.append({"name": "infopanel", "kind": "memo", "text": "infopanel", "rect": panel_rect, "hint": panel_hint})
    progress = need(re.search(r"progress_->setGeometry\((\d+), (\d+), (\d+), (\d+)\);", form), "progress")
    controls.append({"name": "Progress", "kind": "progress", "text": "", "rect": [int(progress.group(i)) for i in range(1, 5)]})
    layout["controls"] = controls

    labels = []
    label1 = c_string(need(re.findall(r'const char kLabel1Text\[\] = ' + TEXT + ';', form), "Label1", 1)[0])
    domain = c_string(need(re.findall(r'const char kPortalDomain\[\] = "([^"]*)";', form), "domain", 1)[0])
    moves = dict((n, [int(x), int(y)]) for n, x, y in re.findall(r"(label\d)_->move\((\d+), (\d+)\);", form))
    hint2 = c_string(need(re.findall(r"label2_->setToolTip\(" + TEXT + r"\);", form), "Label2 hint", 1)[0])
    labels.append({"name": "Label1", "text": label1, "place": need(moves.get("label1"), "Label1 place")})
    labels.append({"name": "Label2", "text": "Label2", "place": need(moves.get("label2"), "Label2 place"), "hint": hint2})
    labels.append({"name": "Label3", "text": domain, "place": need(moves.get("label3"), "Label3 place"), "bold": True})
    layout["labels"] = labels

    # The menus in the bar's order; each one's title and its items as they are added (a
    # submenu, filled at run time, is left out).
    menus = []
    starts = list(re.finditer(r"QMenu\* (\w+) = menuBar_->addMenu\((?:QString\(\)|" + TEXT + r")\);", menu))
    need(starts, "menus")
    for i, m in enumerate(starts):
        var = m.group(1)
        body = menu[m.end():starts[i + 1].start() if i + 1 < len(starts) else len(menu)]
        title = m.group(2) or need(re.findall(r"\b" + var + r"->setTitle\(" + TEXT + r"\)", body), f"title of {var}", 1)[0]
        items = []
        for it in re.finditer(r"\badd\(" + var + r", " + TEXT + r"|\bpage\(" + TEXT + r"|(\w+) = " + var +
                              r"->addAction\((?:QString\(\)|" + TEXT + r")\)", body):
            text = it.group(1) or it.group(2) or it.group(4)
            if not text and it.group(3):
                found = re.findall(r"\b" + it.group(3) + r"->setText\(" + TEXT + r"\)", body)
                text = found[0] if found else ""
            if text:
                items.append(c_string(text))
        menus.append({"title": c_string(title).replace("&", ""), "items": items})
    layout["menus"] = menus

    # A script, not a JSON file: the page fetches nothing (its policy refuses every connection).
    with open(out, "w", encoding="utf-8") as f:
        f.write("// Made by web/layout.py from the window's sources; do not edit.\nself.TaliwenLayout = ")
        json.dump(layout, f, ensure_ascii=False, indent=1)
        f.write(";\n")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
