#!/usr/bin/python3
"""Opens each dialog of the running program in turn through its menus and reads every text of
it from the accessibility tree; fails on an English word that is not a name.
  usage: japanese_texts.py FRAME_WINDOW GEOMETRY_FILE CLICK_COMMAND
CLICK_COMMAND X Y clicks at a place of the main frame's client area. The file tree is drawn
by the program and has no accessible rows: its rows are clicked where the program's geometry
file says they are, and taken as selected once the file says so."""
import re
import subprocess
import sys
import time

import pyatspi

# Names and words that stay as they are in the Japanese interface: the program's name and
# its version line, the package type names, the sample parts, units, axes, and the OK button
# and Esc key as Japanese programs name them.
NAMES = {
    "Zentrik", "Du", "V", "Version", "QFP", "SOP", "PBGA", "FCBGA", "TO", "SOT", "Sample",
    "DELPHI", "OK", "ESC", "Esc", "mm", "W", "m", "K", "XML", "cab", "qvx", "X", "Y", "Z",
}
WINDOW_ROLES = (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT, pyatspi.ROLE_FRAME,
                pyatspi.ROLE_WINDOW, pyatspi.ROLE_FILE_CHOOSER)
frame_id = sys.argv[1]
geometry_file = sys.argv[2]
click_command = sys.argv[3:]
failures = 0
# Every wait ends when its condition holds, or after this long: a sanitizer build on a machine
# busy with other work has taken tens of seconds over steps that take a moment on an idle one.
PATIENCE = 120


def wait(condition, what):
    end = time.time() + PATIENCE
    while time.time() < end:
        try:
            value = condition()
        except Exception:  # the tree changes while it is read
            value = None
        if value:
            return value
        time.sleep(0.1)
    shown = ", ".join("%s (%s)" % (w.name, w.getRoleName()) for w in windows())
    raise SystemExit("timed out waiting for %s; windows shown: %s" % (what, shown))


def program():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Zentrik_Du64":
            return app
    return None


def showing(acc):
    return acc.getState().contains(pyatspi.STATE_SHOWING)


def windows():
    app = program()
    if app is None:
        return []
    return [w for w in app if w is not None and w.getRole() in WINDOW_ROLES and showing(w)]


def descendants(acc):
    yield acc
    for child in acc:
        if child is not None:
            yield from descendants(child)


# Roles whose name is drawn on the screen; other names (GTK's names of its inner boxes, such as
# "Places" or "File Chooser Widget") are never shown.
SHOWN_NAME_ROLES = (
    pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT, pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW,
    pyatspi.ROLE_LABEL, pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON,
    pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_MENU_ITEM,
    pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_TABLE_COLUMN_HEADER, pyatspi.ROLE_COLUMN_HEADER,
    pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_COMBO_BOX,
    pyatspi.ROLE_TOOL_TIP, pyatspi.ROLE_STATUS_BAR, pyatspi.ROLE_HEADING)


def texts(window):
    """Every drawn name and every text content under `window`, hidden pages included."""
    found = []
    for acc in descendants(window):
        if acc.getRole() in SHOWN_NAME_ROLES:
            found.append(acc.name)
        try:
            found.append(acc.queryText().getText(0, -1))
        except NotImplementedError:
            pass
    return [t for t in found if t]


def plain(label):
    """A label without its access key in parentheses, "OK(O)" giving "OK"."""
    return re.sub(r"\([_&]?[A-Za-z]\)", "", label)


def english_words(text, folders):
    # Paths, file and folder names and part names are the user's own names.
    text = re.sub(r"\S*/\S*|\S+\.qvx|\w*_\w*", " ", plain(text))
    return [w for w in re.findall(r"[A-Za-z]+", text) if w not in NAMES and w not in folders]


def key(*names):
    subprocess.run(["xdotool", "key", "--delay", "100"] + list(names), check=True)


def x_windows():
    """The program's windows shown on the X display; an open menu is one of them."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--classname", "Zentrik_Du64"],
                           stdout=subprocess.PIPE, universal_newlines=True)
    return set(found.stdout.split())


def menu(title, *keys):
    """Opens a menu of the frame by its mnemonic and, once it is open, walks it by keys. (An
    accessible action would run the item inside the accessibility call, whose modal dialog
    then blocks it.)"""
    def open_it():
        subprocess.run(["xdotool", "windowactivate", "--sync", frame_id], check=True)
        before = x_windows()
        key("alt+" + title)
        wait(lambda: x_windows() - before, "the menu alt+%s to open" % title)
        key(*keys)
    return open_it


def click_action(acc):
    action = acc.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("click", "press", "activate"):
            action.doAction(i)
            return
    action.doAction(0)


def check(what, open_it, close_with, inside=None):
    """Opens a window with `open_it`, checks its texts, runs `inside` on it, and closes it with
    the first button whose name is one of `close_with`."""
    global failures
    before = windows()
    known = {(w.name, w.getRole()) for w in before}

    def close_button(window):
        buttons = [a for a in descendants(window) if a.getRole() == pyatspi.ROLE_PUSH_BUTTON]
        return next((b for name in close_with for b in buttons if plain(b.name) == name), None)

    # The window opened is the new one with a button that closes it: its contents are filled
    # in once it is shown, later still on a loaded machine, and a window closed a moment ago
    # may still be listed, empty.
    open_it()
    window = wait(lambda: next(w for w in windows()
                               if (w.name, w.getRole()) not in known and close_button(w)),
                  "%s: a new window with one of the buttons %s" % (what, close_with))
    shown = texts(window)
    # The folders of the paths the window holds, drawn or in a tooltip (the path bar's
    # buttons show one folder each).
    folders = {part for acc in descendants(window)
               for token in (acc.name + " " + acc.description).split()
               if "/" in token for part in token.split("/")}
    folders |= {part for t in shown for token in t.split() if "/" in token
                for part in token.split("/")}
    words = sorted({w for t in shown for w in english_words(t, folders)})
    if words:
        failures += 1
        print("FAIL - %s shows English words: %s" % (what, " ".join(words)))
        for t in shown:
            print("       | " + t.replace("\n", " "))
    else:
        print("ok   - %s shows no English word" % what)
    if inside is not None:
        inside(window)
    button = close_button(window)
    if button is None:
        raise SystemExit("%s has none of the buttons %s" % (what, close_with))
    opened = (window.name, window.getRole())
    click_action(button)
    wait(lambda: opened not in {(w.name, w.getRole()) for w in windows()}, "%s to close" % what)
    return window


def click_tree(x, y):
    subprocess.run(click_command + [str(x), str(y)], check=True)


def dumped(window_title):
    """The things the geometry file places in the window `window_title`, each as
    (KIND, [X, Y, W, H], STATE, NAME) from its line "KIND X Y W H STATE NAME"."""
    try:
        with open(geometry_file, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except FileNotFoundError:
        return []
    found, inside = [], False
    for line in lines:
        fields = line.split(" ", 6)
        if len(fields) < 7:
            continue
        if fields[0] == "window":
            inside = fields[6] == window_title
        elif inside:
            found.append((fields[0], [int(v) for v in fields[1:5]], fields[5], fields[6]))
    return found


def row(kind, name, window_title):
    return next(((box, state) for k, box, state, n in dumped(window_title)
                 if k == kind and n == name), None)


def click_box(box):
    x, y, w, h = box
    subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "1"],
                   check=True)


def select_row(name, kind="file-tree-row", window_title="Zentrik"):
    """Selects the tree's row `name` by a click, unless it is selected (a click on the
    selected row starts renaming it), and waits until the program has it selected: a tree
    takes a click only once the program is idle, and a menu opened before that finds its
    items disabled."""
    what = "the row %s in %s" % (name, window_title)
    box, state = wait(lambda: row(kind, name, window_title), what)
    if state != "selected":
        click_box(box)
        wait(lambda: row(kind, name, window_title)[1] == "selected", what + " selected")


def named_button(window, name):
    """Presses a button that opens a modal window by the keyboard: run from an accessible
    action, the window's loop would block the accessibility calls."""
    def press():
        button = wait(lambda: next(a for a in descendants(window)
                                   if a.getRole() == pyatspi.ROLE_PUSH_BUTTON
                                   and plain(a.name) == name
                                   and a.getState().contains(pyatspi.STATE_SENSITIVE)),
                      "the button %s enabled" % name)
        button.queryComponent().grabFocus()
        wait(lambda: button.getState().contains(pyatspi.STATE_FOCUSED),
             "the button %s focused" % name)
        key("space")
    return press


def first_row_last_cell(window_title):
    """The place of the last column's cell of the list's first row ("ROW COLUMN TEXT")."""
    cells = [(int(n.split(" ")[1]), box) for k, box, _, n in dumped(window_title)
             if k == "list-cell" and n.startswith("0 ")]
    return max(cells)[1] if cells else None


def refusal_tip(window):
    """Types a refused character into the output-name editor of the list's first row and
    reads the reason from the tip shown under it."""
    global failures
    # The output name is the last column.
    click_box(wait(lambda: first_row_last_cell(window.name), "the list's first row"))
    wait(focused_editor, "the output name's editor")
    subprocess.run(["xdotool", "type", "/"], check=True)
    tip = wait(lambda: next((a for w in windows() for a in descendants(w)
                             if a.getRole() == pyatspi.ROLE_LABEL
                             and a.name.startswith("パーツ名には次の文字は使えません")), None),
               "the refusal tip")
    words = english_words(tip.name, set())
    if words:
        failures += 1
        print("FAIL - the refusal tip shows English words: %s" % " ".join(words))
    else:
        print("ok   - the refusal tip shows no English word")
    key("Escape")


def export_dialogs(window):
    # A part in the list, for the modeling type dialog.
    select_row("QFP_Sample_1", "parts-tree-row", window.name)
    named_button(window, "リストに追加 ->")()
    refusal_tip(window)
    check("the modeling type dialog", named_button(window, "モデル化の一括設定"), ["キャンセル"])
    check("the export folder chooser", named_button(window, "..."), ["キャンセル"])


def focused_editor():
    return next((a for w in windows() for a in descendants(w)
                 if a.getRole() == pyatspi.ROLE_TEXT
                 and a.getState().contains(pyatspi.STATE_EDITABLE)
                 and a.getState().contains(pyatspi.STATE_FOCUSED)), None)


def refused_rename():
    menu("f", "Up", "Up", "Return")()  # Rename, above Exit
    editor = wait(focused_editor, "the rename editor")
    editor.queryEditableText().setTextContents("_x")
    key("Return")


wait(program, "the program in the accessibility tree")
# The output pane floats in a frame of its own, shown after the main frame.
wait(lambda: {"Zentrik", "出力"} <= {w.name for w in windows()}, "the main frame and the output pane")

check("the about box", menu("h", "a"), ["OK"])
check("the New Part dialog", menu("f", "n"), ["キャンセル"])
check("the program configuration sheet", menu("o", "Up", "Return"), ["キャンセル"])
check("the Export dialog", menu("f", "e"), ["閉じる", "キャンセル"], export_dialogs)
def on_row(name, then):
    """Selects a row of the file tree by a click, then does `then`."""
    def select_and_go():
        select_row(name)
        then()
    return select_and_go


check("the New Folder dialog", on_row("QFP", menu("f", "f")), ["キャンセル"])
check("the delete question", on_row("QFP_Sample_1", menu("f", "d")), ["いいえ"])
check("the refused name", refused_rename, ["OK"])
wait(focused_editor, "the rename editor back for a correction")
key("Escape")
wait(lambda: focused_editor() is None, "the rename editor to close")


def type_thickness(text):
    """Types into the grid's editor of the mold's thickness, the open part's fourth row."""
    def type_it():
        click_tree(400, 679)
        wait(focused_editor, "the thickness's editor")
        key("ctrl+a")
        subprocess.run(["xdotool", "type", text], check=True)
        key("Return")
    return type_it


select_row("QFP_Sample_1")  # a selected part is the open one
check("the property grid's refusal", type_thickness("abc"), ["OK"])
type_thickness("2")()
check("the modified-part question", menu("f", "e"), ["キャンセル"])

if failures:
    print("%d window(s) show English words" % failures)
    sys.exit(1)
print("all windows checked")
