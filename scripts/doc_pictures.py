#!/usr/bin/python3
"""Makes the pictures of the user manual with the installed program itself.

    python3 scripts/doc_pictures.py [INSTALLATION_ROOT [EXAMPLE ... | manual | mesher | parameters | beams]]
                                                                                           (default: build/dist)

For each language a copy of the installation runs on a virtual display of its own
(Xvfb, no window manager): the start dialog is shot, the cantilever example is opened through it and
the main window shot, the solver runs it from the solver page (the page and RUN's start box
shot), the postprocessor shows the stresses at the corner nodes of its load case, and the
rest of the user manual's road is shot on the solved project: the import/export and
preprocessor panels, the node table, the statistics page, the material page, the condition panel and the
options. A second start makes a new project, reads the motorcycle crank's surface through the STL
import's file chooser and meshes it with TetGen in the free mesher's panel (both shot; "mesher" on the
command line shoots these two alone), and a third opens the crane girder for its element-parameter page
("parameters" shoots it alone). A fourth solves the crane girder and shows its displacements Y on the
deflected beams, enlarged, for the user manual's picture of a beam result in its band colours ("beams"
shoots it alone; "manual" all of the user manual's pictures). The pictures replace those
under docs/pictures/engl/ and docs/pictures/de/. The worked examples of Help > Examples
named in EXAMPLES (or on the command line, which then shoots only them) go the same road,
and their stresses (or the row of RESULT_ROWS, on the deflected model for DEFLECTED_EXAMPLES) become
docs/pictures/<language>/examples/<example>.png for their walk-throughs. Re-run it when the windows change. It needs Xvfb, xdotool,
xwininfo and ImageMagick's import (scripts/install-deps.sh test), Python's PIL and
unshare (util-linux).

The status bar names the project's folder: the script runs in a mount namespace of its own
(unshare) with an empty /home, where each project lies in /home/user/projects/, so that no
folder of the machine that makes the pictures shows in them.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
PICTURES = os.path.join(HERE, "..", "docs", "pictures")
TITLE = "Vyk Orvane V1c"
# The rows of the postprocessor's result list down to "Stress at corner nodes".
STRESS_ROW = 5
# The main toolbar's import/export, preprocessor, solver and postprocessor buttons, 27
# pixels apart: the window sits at the origin without a window manager.
IMPORT_EXPORT_BUTTON, PREPROCESSOR_BUTTON, SOLVER_BUTTON, POSTPROCESSOR_BUTTON = [
    (102 + 27 * k, 43) for k in range(4)]
# The preprocessor panel: the material's Define, the project's first load case and
# Apply constraints; the material page's Close.
MATERIAL_DEFINE_BUTTON = (960, 438)
LOAD_CASE_ROW = (960, 698)
APPLY_CONSTRAINTS_BUTTON = (960, 510)
# The import/export panel's STL import and the preprocessor panel's free mesher.
STL_IMPORT_BUTTON = (893, 220)
TETRAHEDRON_BUTTON = (893, 260)
ELEMENT_PARAMETERS_BUTTON = (960, 330)
# The free mesher's panel below the view: TetGen's row of its list.
FREE_MESHER_TETGEN_ROW = (40, 692)
FREE_MESHER_SIZE_ENTRY = (432, 705)
FREE_MESHER_CREATE_BUTTON = (548, 707)
# The largest edge the crank's mesh is made with (millimetres).
FREE_MESHER_SIZE = "6"
MATERIAL_PAGE_CLOSE = (955, 560)
# The main notebook's tabs: the 3-D view first, the postprocessor's statistics beside it
# (its place follows the width of the first tab's text in each language).
NOTEBOOK_TABS_Y, THREE_D_TAB_X = 107, 30
STATISTICS_TAB_X = {"engl": 107, "de": 160}
# The menus of the menu bar from the left: Help, the last, ends with Options; the
# postprocessor's rows counted without separators (the keys pass over them).
POSTPROCESSOR_MENU, HELP_MENU = 4, 5
NODE_INFORMATION_ROW = 7
# The node table panel below the view: its node entry, its Show and its Close.
NODE_TABLE_ENTRY = {"engl": (625, 758), "de": (735, 743)}
NODE_TABLE_SHOW = {"engl": (50, 735), "de": (70, 719)}
NODE_TABLE_CLOSE = {"engl": (50, 781), "de": (70, 781)}


def tool(*args, check=False):
    return subprocess.run(["timeout", "10"] + list(args), capture_output=True, text=True, check=check).stdout


def visible_windows(name):
    out = tool("xdotool", "search", "--onlyvisible", "--name", "^%s$" % name)
    return [w for w in out.split() if w]


def wait_for(condition, seconds, what):
    end = time.time() + seconds
    while time.time() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.2)
    raise SystemExit("doc_pictures: %s did not happen" % what)


def size_of(window):
    info = tool("xwininfo", "-id", window)
    width = int(info.split("Width:")[1].split()[0])
    height = int(info.split("Height:")[1].split()[0])
    return width, height


def shoot(window, path):
    tool("import", "-window", window, path, check=True)
    return Image.open(path).convert("RGB")


def shoot_when_still(window, path, seconds=15):
    """Shoots until two pictures in a row are equal: the window has finished drawing."""
    last = None
    end = time.time() + seconds
    while time.time() < end:
        picture = shoot(window, path)
        if last is not None and picture.tobytes() == last.tobytes():
            return picture
        last = picture
        time.sleep(0.5)
    return last


def click(x, y):
    tool("xdotool", "mousemove", str(x), str(y), "click", "1")


def click_and_settle(point):
    """Clicks a button or a row and gives the window the time to show what it opens."""
    click(*point)
    time.sleep(1.5)


def key(window, keys):
    tool("xdotool", "key", "--window", window, keys)


def menu_row(window, menu, row=None, last=False):
    """Opens a row of the menu bar by its keys: F10 opens the first menu, Right the next ones,
    Down walks down its rows (Up from the top reaches the last one)."""
    key(window, "F10")
    time.sleep(0.3)
    for _ in range(menu):
        key(window, "Right")
        time.sleep(0.2)
    if last:
        key(window, "Up")
    else:
        for _ in range(row + 1):
            key(window, "Down")
            time.sleep(0.1)
    time.sleep(0.2)
    key(window, "Return")


def new_windows(known, seconds=5):
    """The visible windows that were not there before, once one shows."""
    end = time.time() + seconds
    while time.time() < end:
        fresh = [w for w in visible_windows(".*") if w not in known]
        if fresh:
            return fresh
        time.sleep(0.3)
    return []


def shoot_dialog(main_window, opening, path):
    """Opens a dialog with `opening`, shoots it and closes it with Escape."""
    known = set(visible_windows(".*"))
    opening()
    fresh = new_windows(known)
    if not fresh:
        raise SystemExit("doc_pictures: no window opened for %s" % os.path.basename(path))
    time.sleep(1)
    fresh.sort(key=lambda w: size_of(w)[0] * size_of(w)[1])
    shoot_when_still(fresh[-1], path)
    key(fresh[-1], "Escape")
    wait_for(lambda: not [w for w in visible_windows(".*") if w not in known], 10, "closing the dialog")


def shoot_road(main_window, keep, statistics_tab, node_entry, node_show, node_close):
    """The user manual's road on the solved example: the node table, the statistics, the
    import/export panel, the preprocessor panel with the load cases, the material page, the
    condition panel and the options."""
    def press(x, y, name=None):
        click(x, y)
        # The pointer leaves the window, so that no tooltip covers the shot.
        tool("xdotool", "mousemove", "1270", "1015")
        time.sleep(1.5)
        if name:
            shoot_when_still(main_window, keep(name))
    # The node table of the nodes inside a box over the whole model (left Alt held).
    gx, gy, gw, gh = gl_area(main_window)
    tool("xdotool", "mousemove", str(gx + 20), str(gy + 20), "keydown", "Alt_L", "mousedown", "1")
    for step in range(1, 9):
        tool("xdotool", "mousemove", str(gx + 20 + (gw - 40) * step // 8), str(gy + 20 + (gh - 40) * step // 8))
        time.sleep(0.05)
    tool("xdotool", "mouseup", "1", "keyup", "Alt_L")
    time.sleep(1)
    known = set(visible_windows(".*"))
    menu_row(main_window, POSTPROCESSOR_MENU, NODE_INFORMATION_ROW)
    tool("xdotool", "mousemove", "1270", "1015")
    fresh = new_windows(known, 3)
    if fresh:
        fresh.sort(key=lambda w: size_of(w)[0] * size_of(w)[1])
        shoot_when_still(fresh[-1], keep("node_table.png"))
        key(fresh[-1], "Escape")
    else:
        # Nodes typed into the panel's entry join the table with Show.
        for node in ("1", "12", "33"):
            click(*node_entry)
            key(main_window, "ctrl+a")
            tool("xdotool", "type", "--window", main_window, node)
            press(*node_show)
        shoot_when_still(main_window, keep("node_table.png"))
        # The panel stays below the view through every later page unless it is closed.
        press(*node_close)
    press(statistics_tab, NOTEBOOK_TABS_Y, "statistics.png")
    press(THREE_D_TAB_X, NOTEBOOK_TABS_Y)
    press(*IMPORT_EXPORT_BUTTON, "import_panel.png")
    press(*PREPROCESSOR_BUTTON, "load_cases.png")
    press(*MATERIAL_DEFINE_BUTTON, "materials.png")
    press(*MATERIAL_PAGE_CLOSE)
    press(*LOAD_CASE_ROW)
    press(*APPLY_CONSTRAINTS_BUTTON, "condition_panel.png")
    shoot_dialog(main_window, lambda: menu_row(main_window, HELP_MENU, last=True), keep("options.png"))


def turn_model(main_window):
    """A turn with the right button shows the model in space rather than edge-on."""
    gx, gy, gw, gh = gl_area(main_window)
    cx, cy = gx + gw // 2, gy + gh // 2
    tool("xdotool", "mousemove", str(cx), str(cy), "mousedown", "3")
    for step in range(1, 9):
        tool("xdotool", "mousemove", str(cx + 10 * step), str(cy + 6 * step))
        time.sleep(0.05)
    tool("xdotool", "mouseup", "3")
    time.sleep(1)


def gl_area(main):
    """The largest child window of the main window: the GL area (x, y, width, height)."""
    best = (0, 0, 0, 0)
    for line in tool("xwininfo", "-tree", "-id", main).splitlines():
        parts = line.split()
        # "0x1a00004 (has no name): ()  600x500+180+60  +180+60"
        geometry = [p for p in parts if "x" in p and "+" in p and p[0].isdigit()]
        if not geometry:
            continue
        size, _, rest = geometry[0].partition("+")
        width, height = (int(v) for v in size.split("x"))
        x, y = (int(v) for v in rest.split("+")[:2])
        if width * height > best[2] * best[3] and width * height < 1280 * 1024 // 2 * 2:
            best = (x, y, width, height)
    return best


def white_runs(picture, area, share=0.6, min_height=40):
    """Runs of rows in `area` where at least `share` of the pixels are white: the lists of a panel."""
    x0, y0, width, height = area
    runs, start = [], None
    for y in range(y0, y0 + height):
        white = sum(1 for x in range(x0, x0 + width) if picture.getpixel((x, y)) == (255, 255, 255))
        if white >= share * width:
            start = y if start is None else start
        else:
            if start is not None and y - start >= min_height:
                runs.append((x0, start, width, y - start))
            start = None
    return runs


# Per language: the word of "vyk.dyn", the titles of the folder choosers of Open and New and the
# title of the STL import's file chooser.
LANGUAGES = {"engl": ("ENGLISH", "Choose project to be opened", "Choose empty project", "geometry file"),
             "de": ("GERMAN", "Zu oeffnende Projektmappe waehlen", "Leere Projektmappe waehlen", "Geometriedatei")}


# The worked examples whose walk-throughs show the program's stresses.
EXAMPLES = ["piston_rod", "fork_wrench", "piston", "plate_segment", "motorcycle-crank", "pinion", "tooth_base_load",
            "square_end_liner", "cycle_plate", "clamping_disc", "crane_girder", "crane", "electrical_tower"]
# An example shown by another result row than the stresses, by its steps down the list.
DISPLACEMENT_Y_ROW, DISPLACEMENT_Z_ROW, DISPLACEMENT_ROW = 2, 3, 4
RESULT_ROWS = {"plate_segment": DISPLACEMENT_Z_ROW, "cycle_plate": DISPLACEMENT_Z_ROW,
               "clamping_disc": DISPLACEMENT_Z_ROW, "crane_girder": DISPLACEMENT_Y_ROW, "crane": DISPLACEMENT_Y_ROW,
               "electrical_tower": DISPLACEMENT_ROW}


# The user manual's beam result: the example (shown by its row of RESULT_ROWS) and the picture.
# The view list's rows are undeflected, deflected and both; wheel steps down over the view enlarge
# the model, three of them keep it clear of the legend's text.
BEAM_RESULT_EXAMPLE, BEAM_RESULT_PICTURE = "crane_girder", "beam_result.png"
DEFLECTED_STEPS, BEAM_RESULT_WHEEL_STEPS = 1, 3
# The examples whose walk-through shows the deflected model (the crane girder's bending line).
DEFLECTED_EXAMPLES = {"crane_girder"}

# Where the projects lie in the pictures.
PROJECTS = "/home/user/projects"


def in_own_namespace():
    """Runs this script again in a user and mount namespace of its own with an empty /home;
    False when it is already there."""
    if os.environ.get("VYK_PICTURES_NAMESPACE") == "1":
        subprocess.run(["mount", "-t", "tmpfs", "projects", "/home"], check=True)
        os.makedirs(PROJECTS)
        return False
    env = dict(os.environ, VYK_PICTURES_NAMESPACE="1")
    status = subprocess.run(["unshare", "--user", "--map-root-user", "--mount", "--", sys.executable,
                             os.path.abspath(__file__)] + sys.argv[1:], env=env).returncode
    sys.exit(status)


def shoot_free_mesher(dist, language):
    """The user manual's road from a surface to a mesh: a new project, the crank's surface read
    through the STL import's file chooser (shot with the import/export panel), then the free
    mesher's panel with TetGen's mesh of it."""
    _, _, new_title, geometry_title = LANGUAGES[language]
    pictures = os.path.join(PICTURES, language)
    work = tempfile.mkdtemp(prefix="vyk-pictures-")
    session = Session(work)
    project = os.path.join(PROJECTS, "free_mesher")
    surface_folder = os.path.join(PROJECTS, "motorcycle-crank")
    try:
        os.makedirs(project)
        os.makedirs(surface_folder)
        surface = os.path.join(surface_folder, "motorcycle-crank.stl")
        shutil.copy(os.path.join(dist, "examples", "motorcycle-crank", "motorcycle-crank.stl"), surface)
        session.start(dist, language)
        main_window = session.main_window
        # New: the start dialog's first button.
        session.choose_project(new_title, project, 0)
        click_and_settle(IMPORT_EXPORT_BUTTON)
        click(*STL_IMPORT_BUTTON)
        chooser = wait_for(lambda: visible_windows(geometry_title), 10, "the STL import's file chooser")[0]
        time.sleep(1)
        # The chooser's location entry takes the file's path; Return chooses it.
        key(chooser, "ctrl+l")
        time.sleep(0.3)
        tool("xdotool", "type", "--window", chooser, surface)
        time.sleep(0.3)
        key(chooser, "Return")
        wait_for(lambda: not visible_windows(geometry_title), 30, "the STL import")
        # The pointer leaves the window, so that no tooltip covers the shot.
        tool("xdotool", "mousemove", "1270", "1015")
        time.sleep(2)
        shoot_when_still(main_window, os.path.join(pictures, "stl_import.png"))
        click_and_settle(PREPROCESSOR_BUTTON)
        click_and_settle(TETRAHEDRON_BUTTON)
        click_and_settle(FREE_MESHER_TETGEN_ROW)
        click(*FREE_MESHER_SIZE_ENTRY)
        key(main_window, "ctrl+a")
        tool("xdotool", "type", "--window", main_window, FREE_MESHER_SIZE)
        known = set(visible_windows(".*"))
        click(*FREE_MESHER_CREATE_BUTTON)
        box = new_windows(known, 10)
        if not box:
            raise SystemExit("doc_pictures: Create mesh asked nothing")
        time.sleep(1)
        key(box[0], "Return")
        # The box closes once the mesh is read.
        wait_for(lambda: box[0] not in visible_windows(".*"), 300, "the mesh")
        time.sleep(2)
        # The panel's statistics beside its parameters take the screen's width.
        tool("xdotool", "windowsize", main_window, "1280", str(size_of(main_window)[1]))
        time.sleep(2)
        turn_model(main_window)
        tool("xdotool", "mousemove", "1270", "1015")
        shoot_when_still(main_window, os.path.join(pictures, "free_mesher.png"))
        print("doc_pictures: stl_import.png and free_mesher.png in docs/pictures/%s/" % language)
    finally:
        session.close()
        shutil.rmtree(work, ignore_errors=True)
        for folder in (project, surface_folder):
            shutil.rmtree(folder, ignore_errors=True)


def shoot_element_parameters(dist, language):
    """The element-parameter page of a beam model: the crane girder opened, Define of the
    preprocessor panel's element parameters."""
    open_title = LANGUAGES[language][1]
    work = tempfile.mkdtemp(prefix="vyk-pictures-")
    session = Session(work)
    project = os.path.join(PROJECTS, "crane_girder")
    try:
        shutil.copytree(os.path.join(dist, "examples", "crane_girder"), project)
        session.start(dist, language)
        main_window = session.main_window
        session.choose_project(open_title, project, 1)
        click_and_settle(PREPROCESSOR_BUTTON)
        click(*ELEMENT_PARAMETERS_BUTTON)
        tool("xdotool", "mousemove", "1270", "1015")
        time.sleep(2)
        shoot_when_still(main_window, os.path.join(PICTURES, language, "element_parameters.png"))
        print("doc_pictures: element_parameters.png in docs/pictures/%s/" % language)
    finally:
        session.close()
        shutil.rmtree(work, ignore_errors=True)
        shutil.rmtree(project, ignore_errors=True)


def main():
    in_own_namespace()
    dist = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "build", "dist"))
    examples = sys.argv[2:]
    manual = examples == ["manual"]
    mesher = examples == ["mesher"]
    if examples == ["parameters"]:
        for language in LANGUAGES:
            shoot_element_parameters(dist, language)
        return
    if examples == ["beams"]:
        for language in LANGUAGES:
            shoot_language(dist, language, BEAM_RESULT_EXAMPLE, BEAM_RESULT_PICTURE)
        return
    for language in LANGUAGES:
        if not examples or manual:
            shoot_language(dist, language)
        if not examples or manual or mesher:
            shoot_free_mesher(dist, language)
        if not examples or manual:
            shoot_element_parameters(dist, language)
            shoot_language(dist, language, BEAM_RESULT_EXAMPLE, BEAM_RESULT_PICTURE)
        if manual or mesher:
            continue
        for example in examples or EXAMPLES:
            shoot_language(dist, language, example)


class Session:
    """A copy of the installation in `language` on a virtual display of its own, its program
    started as a fresh installation starts it: the main window and the start dialog."""

    def __init__(self, work):
        self.work, self.xvfb, self.program = work, None, None
        self.output = os.path.join(work, "output.txt")
        self.start_dialog = self.main_window = None

    def start(self, dist, language):
        work = self.work
        root = os.path.join(work, "root")
        shutil.copytree(dist, root, symlinks=True)
        bin_folder = os.path.join(root, "bin", "linux64")
        settings = os.path.join(bin_folder, "vyk.dyn")
        word = LANGUAGES[language][0]
        with open(settings, encoding="latin-1") as f:
            text = f.read()
        with open(settings, "w", encoding="latin-1") as f:
            f.write(text.replace("\nENGLISH\n", "\n%s\n" % word).replace("\nGERMAN\n", "\n%s\n" % word))
        # The server picks a free display itself and names it: no other program's display is touched.
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                                      "-nolisten", "tcp"], pass_fds=(write_end,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as names:
            number = names.readline().strip()
        if not number:
            raise SystemExit("doc_pictures: Xvfb did not start")
        os.environ["DISPLAY"] = ":" + number
        # A fresh installation's environment file, as the run command writes it.
        subprocess.run(["./vykenviro"], cwd=bin_folder, check=True, stdout=subprocess.DEVNULL)
        with open(self.output, "w") as output:
            self.program = subprocess.Popen(["./vykorvane"], cwd=bin_folder, stdout=output,
                                            stderr=subprocess.STDOUT)
        windows = wait_for(lambda: (lambda w: w if len(w) >= 2 else None)(visible_windows(TITLE)), 60,
                           "the main window and the start dialog")
        windows.sort(key=lambda w: size_of(w)[0] * size_of(w)[1])
        self.start_dialog, self.main_window = windows[0], windows[-1]
        time.sleep(1)

    def printed(self):
        """What the program has written to its console so far."""
        with open(self.output, encoding="latin-1") as f:
            return f.read()

    def choose_project(self, title, folder, tabs):
        """New (no Tab) or Open (one Tab) of the start dialog; the folder chooser takes the typed folder."""
        chooser = None
        for _ in range(10):
            for _ in range(tabs):
                key(self.start_dialog, "Tab")
            key(self.start_dialog, "space")
            try:
                chooser = wait_for(lambda: visible_windows(title), 3, "the folder chooser")[0]
                break
            except SystemExit:
                continue
        if chooser is None:
            raise SystemExit("doc_pictures: the start dialog did not open the folder chooser")
        key(chooser, "ctrl+l")
        time.sleep(0.3)
        tool("xdotool", "type", "--window", chooser, folder + "/")
        time.sleep(0.3)
        key(chooser, "Return")
        time.sleep(0.5)
        key(chooser, "Return")
        wait_for(lambda: not visible_windows(title), 10, "closing the folder chooser")
        time.sleep(2)

    def close(self):
        for process in (self.program, self.xvfb):
            if process and process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()


def show_deflected(main_window, views):
    """The postprocessor's view list `views` (a white run of the panel): its first row, then down
    to "deflected"."""
    click(views[0] + views[2] // 2, views[1] + 6)
    time.sleep(1)
    for _ in range(DEFLECTED_STEPS):
        key(main_window, "Down")
        time.sleep(0.3)


def shoot_language(dist, language, example=None, manual_picture=None):
    """The cantilever's three pictures, or with `example` that example's stresses alone; with
    `manual_picture` too, that example's result on the deflected model, enlarged, as that picture of
    the user manual instead."""
    chooser_title = LANGUAGES[language][1]
    pictures = os.path.join(PICTURES, language)
    os.makedirs(os.path.join(pictures, "examples"), exist_ok=True)
    work = tempfile.mkdtemp(prefix="vyk-pictures-")
    # What is shot but not kept lands in the scratch folder.
    keep = (lambda name: os.path.join(pictures, name)) if example is None else (lambda name: os.path.join(work, name))
    session = Session(work)
    try:
        project = os.path.join(PROJECTS, example or "cantilever")
        shutil.copytree(os.path.join(dist, "examples", example or "cantilever"), project)
        session.start(dist, language)
        start_dialog, main_window = session.start_dialog, session.main_window
        shoot_when_still(start_dialog, keep("start_dialog.png"))
        # Open: the button after New.
        session.choose_project(chooser_title, project, 1)
        turn_model(main_window)
        shoot_when_still(main_window, keep("main_window.png"))

        # The solver page, RUN by its key, the start box answered with OK.
        known = set(visible_windows(".*"))
        for _ in range(10):
            click(*SOLVER_BUTTON)
            time.sleep(1)
            if example is None:
                shoot_when_still(main_window, keep("solver_page.png"))
            key(main_window, "space")
            time.sleep(1)
            boxes = [w for w in visible_windows(".*") if w not in known]
            if boxes:
                if example is None:
                    shoot_when_still(boxes[0], keep("run_box.png"))
                key(boxes[0], "Return")
                break
        # The program's last line of a run: "Vyk: Calculation ..." or "Vyk: Berechnung ...".
        wait_for(lambda: any(w in session.printed() for w in ("Vyk: Calculation", "Vyk: Berechnung")), 300,
                 "the run")
        time.sleep(1)

        # The postprocessor: the load case, then the corner-node stresses by their row.
        scratch = os.path.join(work, "shot.png")
        lists = []
        for _ in range(5):
            click(*POSTPROCESSOR_BUTTON)
            time.sleep(2)
            picture = shoot_when_still(main_window, scratch)
            gx, gy, gw, gh = gl_area(main_window)
            lists = white_runs(picture, (gx + gw, gy, picture.width - gx - gw, gh))
            if len(lists) >= 3:
                break
        if len(lists) < 3:
            raise SystemExit("doc_pictures: the postprocessor panel did not open")
        loadcases, results = lists[0], lists[-1]
        click(loadcases[0] + loadcases[2] // 2, loadcases[1] + 6)
        time.sleep(1.5)
        click(results[0] + results[2] // 2, results[1] + 6)
        time.sleep(1)
        for _ in range(RESULT_ROWS.get(example, STRESS_ROW)):
            key(main_window, "Down")
            time.sleep(0.3)
        time.sleep(2)
        if example is None:
            shoot_when_still(main_window, keep("stresses.png"))
            shoot_road(main_window, keep, STATISTICS_TAB_X[language], NODE_TABLE_ENTRY[language],
                       NODE_TABLE_SHOW[language], NODE_TABLE_CLOSE[language])
            print("doc_pictures: the user manual's pictures in docs/pictures/%s/" % language)
        elif manual_picture:
            # The model deflected and enlarged about the middle of the view, where it stands.
            show_deflected(main_window, lists[1])
            gx, gy, gw, gh = gl_area(main_window)
            tool("xdotool", "mousemove", str(gx + gw // 2), str(gy + gh // 2))
            for _ in range(BEAM_RESULT_WHEEL_STEPS):
                tool("xdotool", "click", "5")
                time.sleep(0.3)
            tool("xdotool", "mousemove", "1270", "1015")
            time.sleep(2)
            shoot_when_still(main_window, os.path.join(pictures, manual_picture))
            print("doc_pictures: %s in docs/pictures/%s/" % (manual_picture, language))
        else:
            if example in DEFLECTED_EXAMPLES:
                show_deflected(main_window, lists[1])
                tool("xdotool", "mousemove", "1270", "1015")
                time.sleep(2)
            shoot_when_still(main_window, os.path.join(pictures, "examples", example + ".png"))
            print("doc_pictures: examples/%s.png in docs/pictures/%s/" % (example, language))
    finally:
        session.close()
        shutil.rmtree(work, ignore_errors=True)
        shutil.rmtree(os.path.join(PROJECTS, example or "cantilever"), ignore_errors=True)


if __name__ == "__main__":
    main()
