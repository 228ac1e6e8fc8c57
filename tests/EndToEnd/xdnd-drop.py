#!/usr/bin/python3
"""Drags files onto an X window and drops them as a file manager does, through the XDND protocol (version 5).

Usage: xdnd-drop.py [--when-title PREFIX]... [--from SIDE] [--refuse-data] WINDOW X Y PATH...
    WINDOW: an X window id such as 0x200008; X, Y: the point inside it where the files are dropped. With
    --when-title, the pointer holds the files over the point until the window's title (_NET_WM_NAME) starts
    with one of the PREFIXes, and lets go at once. SIDE (left, top, right or bottom; the first with room on
    the screen by default): the pointer comes from beyond that side of the window's frame, level with the
    point, as from a file manager beside the window. With --refuse-data, the tool refuses the window's request
    for the paths, as a source does that can no longer give them, and ends with status 0 once the window
    finished the drop.

The drag is the real pointer's, moved through XTEST: once the window is viewable, the tool puts the pointer
outside the window, grabs the pointer and the keyboard as a drag source does, presses the first button, moves
the pointer in steps to the point and lets go there. Under the pointer it looks for the window that takes
drops (XdndAware) from the root down, past a window manager's frame, and talks XDND with it: it owns the
XdndSelection from the press's time, sends XdndEnter (the version both sides know) on entering it and
XdndPosition on each move, never a second XdndPosition before the XdndStatus of the first (the latest move
waits and goes next), and sends XdndPosition again when no XdndStatus came within RETRY seconds (a note on
standard error says so). At the release it waits for the last XdndStatus, then sends XdndDrop with the
release's time when the window accepted (XdndLeave instead, and whenever it gives up before the drop), answers
the window's SelectionRequest with the paths as a text/uri-list (file:// URIs, percent-encoded; refused for a
time before the selection was owned), and waits for XdndFinished, which counts only once the window had the
paths. The drag fails at once when another client takes the XdndSelection. Every wait is bounded (XDND_TIMEOUT
seconds, default 10). Exits 0 when the window accepted the drop and finished it, 1 when it refused the drop,
did not answer in time or was not the window under the point (with the reason and the exchange so far on
standard error), 2 on a usage error.

Runs on Debian's python3-xlib (/usr/bin/python3).
"""
import os
import select
import sys
import time
import urllib.parse

from Xlib import X, Xatom, display, error
from Xlib.ext import xtest
from Xlib.protocol import event

VERSION = 5
TIMEOUT = float(os.environ.get("XDND_TIMEOUT", "10"))
# How long the tool waits for an XdndStatus before it sends the XdndPosition again.
RETRY = 1.0
# The pointer's path: from this far beyond the frame to the point, in this many moves this far apart in time,
# about the pace of a hand.
START_DISTANCE = 40
MOVES = 12
MOVE_INTERVAL = 0.008
SIDES = ("left", "top", "right", "bottom")


class DropFailed(Exception):
    pass


def uri_list(paths):
    """The text/uri-list of the paths: absolute file:// URIs, each byte outside the unreserved set and "/"
    percent-encoded, each line ended by CR LF."""
    lines = []
    for path in paths:
        absolute = os.path.abspath(path).encode("utf-8", "surrogateescape")
        lines.append("file://" + urllib.parse.quote_from_bytes(absolute, safe="/"))
    return ("".join(line + "\r\n" for line in lines)).encode("ascii")


def note(text):
    print("xdnd-drop: note: " + text, file=sys.stderr)


class Source:
    def __init__(self, target, x, y, paths, refuse_data=False):
        self.d = display.Display()
        if not self.d.has_extension("XTEST"):
            raise DropFailed("the X server has no XTEST extension to move the pointer with")
        self.root = self.d.screen().root
        self.wanted = self.d.create_resource_object("window", target)
        self.x, self.y = x, y
        self.data = uri_list(paths)
        self.atom = {name: self.d.intern_atom(name) for name in (
            "XdndAware", "XdndSelection", "XdndEnter", "XdndPosition", "XdndStatus", "XdndLeave", "XdndDrop",
            "XdndFinished", "XdndActionCopy", "XdndTypeList", "text/uri-list", "TARGETS", "_NET_WM_NAME",
            "UTF8_STRING")}
        # The source's own window, as a toolkit's drag window: off the screen, unmanaged, mapped so that it can
        # hold the grab; it owns the selection and receives the answers.
        self.window = self.root.create_window(-100, -100, 10, 10, 0, 0, X.InputOnly, X.CopyFromParent,
                                              override_redirect=True)
        self.window.map()
        self.d.sync()
        self.target = None  # the window under the pointer that takes drops, and its XDND version
        self.version = 0
        self.awaiting_status = None  # the time the unanswered XdndPosition was sent
        self.waiting_position = None  # the latest move, held back until the XdndStatus comes
        self.last_position = None
        self.accepted = False
        self.owned_since = X.CurrentTime
        self.handed_over = False  # whether the window had the paths
        self.dropped = False
        self.refuse_data = refuse_data
        self.grabbed = False
        self.pressed = False
        self.started = time.monotonic()
        self.exchange = []

    def wait_for_title(self, prefixes):
        """Polls the window's title every 5 ms until it starts with one of the prefixes, handling the drag's
        events meanwhile; fails after the timeout."""
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            title = self.wanted.get_full_property(self.atom["_NET_WM_NAME"], self.atom["UTF8_STRING"])
            if title is not None and title.value.decode("utf-8", "replace").startswith(tuple(prefixes)):
                return
            while self.d.pending_events():
                self.handle(self.d.next_event())
            time.sleep(0.005)
        raise DropFailed("the window's title did not start with any of %r within %g s" % (prefixes, TIMEOUT))

    def wait_until_viewable(self):
        """Waits until the window is viewable (mapped, and its frame too), as a user waits to see a window
        before dropping on it; fails after the timeout."""
        deadline = time.monotonic() + TIMEOUT
        while self.wanted.get_attributes().map_state != X.IsViewable:
            if time.monotonic() >= deadline:
                raise DropFailed("the window was not viewable within %g s" % TIMEOUT)
            time.sleep(0.005)

    # --- The pointer's path. ---

    def frame(self):
        """The window's top-level ancestor (a window manager's frame, or the window itself): x, y, width,
        height on the root."""
        window = self.wanted
        while True:
            parent = window.query_tree().parent
            if parent.id == self.root.id:
                break
            window = parent
        geometry = window.get_geometry()
        at = self.root.translate_coords(window, 0, 0)
        border = 2 * geometry.border_width
        return at.x, at.y, geometry.width + border, geometry.height + border

    def path(self, side):
        """The moves from outside the frame on the given side (None: the first with room) to the point, in
        root coordinates."""
        at = self.root.translate_coords(self.wanted, self.x, self.y)
        end = (at.x, at.y)
        left, top, width, height = self.frame()
        screen = self.d.screen()
        starts = {
            "left": (left - START_DISTANCE, end[1]),
            "top": (end[0], top - START_DISTANCE),
            "right": (left + width - 1 + START_DISTANCE, end[1]),
            "bottom": (end[0], top + height - 1 + START_DISTANCE),
        }

        def clamped(point):
            return (min(max(point[0], 0), screen.width_in_pixels - 1),
                    min(max(point[1], 0), screen.height_in_pixels - 1))

        def outside(point):
            return not (left <= point[0] < left + width and top <= point[1] < top + height)
        if side is None:
            side = next((s for s in SIDES if outside(clamped(starts[s]))), None)
            if side is None:
                raise DropFailed("the window's frame leaves no room on the screen to start the drag from")
        start = clamped(starts[side])
        if not outside(start):
            raise DropFailed("no room on the screen beyond the window's %s side to start the drag from" % side)
        return start, [(start[0] + (end[0] - start[0]) * i // MOVES, start[1] + (end[1] - start[1]) * i // MOVES)
                       for i in range(1, MOVES + 1)]

    def move_pointer(self, point):
        self.d.xtest_fake_input(X.MotionNotify, 0, root=self.root.id, x=point[0], y=point[1])
        self.d.flush()

    def grab(self):
        """Grabs the pointer and the keyboard for the source's window, as a toolkit does when a drag starts;
        tries again for a second while another client (a window manager) holds a grab."""
        deadline = time.monotonic() + 1
        mask = X.PointerMotionMask | X.ButtonPressMask | X.ButtonReleaseMask
        while True:
            pointer = self.window.grab_pointer(False, mask, X.GrabModeAsync, X.GrabModeAsync, X.NONE, X.NONE,
                                               X.CurrentTime)
            if pointer == X.GrabSuccess:
                keyboard = self.window.grab_keyboard(False, X.GrabModeAsync, X.GrabModeAsync, X.CurrentTime)
                if keyboard == X.GrabSuccess:
                    self.grabbed = True
                    return
                self.d.ungrab_pointer(X.CurrentTime)
            if time.monotonic() > deadline:
                raise DropFailed("cannot grab the pointer and the keyboard for the drag")
            time.sleep(0.01)

    def release_everything(self):
        """Lets go of the button and the grabs, whatever happened."""
        if self.pressed:
            self.d.xtest_fake_input(X.ButtonRelease, 1)
            self.pressed = False
        if self.grabbed:
            self.d.ungrab_pointer(X.CurrentTime)
            self.d.ungrab_keyboard(X.CurrentTime)
            self.grabbed = False
        self.d.sync()

    # --- XDND. ---

    def log(self, text):
        """Notes a step of the exchange, for the report of a drag that fails."""
        self.exchange.append("%7.3f s  %s" % (time.monotonic() - self.started, text))

    def send(self, name, data):
        message = event.ClientMessage(window=self.target, client_type=self.atom[name],
                                      data=(32, [self.window.id] + data + [0] * (4 - len(data))))
        self.target.send_event(message, event_mask=X.NoEventMask)
        self.d.flush()
        self.log("-> %s to 0x%x %s" % (name, self.target.id, data))

    def takes_drops(self, window):
        try:
            aware = window.get_full_property(self.atom["XdndAware"], X.AnyPropertyType)
        except error.BadWindow:
            return 0
        return aware.value[0] if aware is not None and len(aware.value) else 0

    def window_taking_drops_at(self, root_x, root_y):
        """The window that takes drops under the point, and its XDND version: the first window with XdndAware
        from the root down through the children under the point; (None, 0) when there is none."""
        window = self.root
        while True:
            child = window.translate_coords(self.root, root_x, root_y).child
            if not child:
                return None, 0
            window = self.d.create_resource_object("window", child.id)
            version = self.takes_drops(window)
            if version:
                return window, version

    def leave(self):
        """Tells the window under the pointer that the drag left it, as a source does that gives up before the
        drop; nothing once the drop was sent."""
        if self.target is not None and not self.dropped:
            self.send("XdndLeave", [0])
            self.target = None

    def send_position(self, position):
        root_x, root_y, when = position
        self.send("XdndPosition", [0, (root_x << 16) | root_y, when, self.atom["XdndActionCopy"]])
        self.awaiting_status = time.monotonic()
        self.last_position = position

    def moved(self, root_x, root_y, when):
        """A move of the pointer: a new window under it is entered (the old one left), and the position
        goes to the window under it, now or once its last XdndStatus came."""
        window, version = self.window_taking_drops_at(root_x, root_y)
        if (window and window.id) != (self.target and self.target.id):
            if self.target is not None:
                self.send("XdndLeave", [0])
            self.target, self.version = window, min(VERSION, version)
            self.awaiting_status, self.waiting_position, self.accepted = None, None, False
            if self.target is None:
                return
            # Version in the high byte; bit 0 clear: the types follow in the message itself.
            self.send("XdndEnter", [self.version << 24, self.atom["text/uri-list"], 0, 0])
        if self.target is None:
            return
        if self.awaiting_status is not None:
            self.waiting_position = (root_x, root_y, when)
        else:
            self.send_position((root_x, root_y, when))

    def status(self, e):
        """An XdndStatus: the answer to the last XdndPosition (bit 0: the window would take the drop)."""
        self.log("<- XdndStatus from 0x%x, flags %d" % (e.data[1][0], e.data[1][1]))
        if self.target is None or e.data[1][0] != self.target.id:
            return
        self.accepted = bool(e.data[1][1] & 1)
        self.awaiting_status = None
        if self.waiting_position is not None:
            position, self.waiting_position = self.waiting_position, None
            self.send_position(position)

    def answer_selection_request(self, e):
        """Gives the requestor the URI list (or the list of targets) in the property it named; refuses a request
        for a time before the selection was the source's."""
        self.log("<- SelectionRequest from 0x%x for %s at time %d" % (
            e.requestor.id, self.d.get_atom_name(e.target), e.time))
        prop = e.property if e.property != X.NONE else e.target
        if e.time != X.CurrentTime and e.time < self.owned_since or self.refuse_data:
            prop = X.NONE
        elif e.target == self.atom["text/uri-list"]:
            e.requestor.change_property(prop, e.target, 8, self.data)
            self.handed_over = True
        elif e.target == self.atom["TARGETS"]:
            e.requestor.change_property(prop, Xatom.ATOM, 32, [self.atom["text/uri-list"]])
        else:
            prop = X.NONE
        notify = event.SelectionNotify(time=e.time, requestor=e.requestor.id, selection=e.selection,
                                       target=e.target, property=prop)
        e.requestor.send_event(notify, event_mask=X.NoEventMask)
        self.d.flush()

    def handle(self, e):
        """Handles one event of the drag; gives what the caller waits for, else None."""
        if e.type == X.MotionNotify:
            self.moved(e.root_x, e.root_y, e.time)
        elif e.type in (X.ButtonPress, X.ButtonRelease):
            return e
        elif e.type == X.ClientMessage and e.client_type == self.atom["XdndStatus"]:
            self.status(e)
        elif e.type == X.ClientMessage and e.client_type == self.atom["XdndFinished"]:
            self.log("<- XdndFinished from 0x%x, flags %d" % (e.data[1][0], e.data[1][1]))
            return e
        elif e.type == X.SelectionRequest:
            self.answer_selection_request(e)
        elif e.type == X.SelectionClear and e.atom == self.atom["XdndSelection"]:
            # Another drag took the selection: the window would ask it for the data.
            raise DropFailed("another client took the XdndSelection during the drag")
        return None

    def wait_for(self, what, done):
        """Handles events until `done` holds; an XdndPosition without an answer for RETRY seconds is sent again.
        Fails after the timeout."""
        deadline = time.monotonic() + TIMEOUT
        while True:
            while self.d.pending_events():
                result = self.handle(self.d.next_event())
                if done(result):
                    return result
            if done(None):
                return None
            now = time.monotonic()
            if now >= deadline:
                raise DropFailed("no " + what + " within %g s" % TIMEOUT)
            if self.awaiting_status is not None and now - self.awaiting_status >= RETRY:
                note("no XdndStatus from 0x%x within %g s: XdndPosition sent again" % (self.target.id, RETRY))
                self.send_position(self.last_position)
                continue
            left = deadline - now
            if self.awaiting_status is not None:
                left = min(left, self.awaiting_status + RETRY - now)
            select.select([self.d.fileno()], [], [], max(left, 0))

    def drag(self, side, prefixes):
        self.wait_until_viewable()
        start, moves = self.path(side)
        self.move_pointer(start)
        self.grab()
        self.d.xtest_fake_input(X.ButtonPress, 1)
        self.pressed = True
        self.d.flush()
        press = self.wait_for("press of the button", lambda e: e is not None and e.type == X.ButtonPress)
        self.owned_since = press.time
        self.window.set_selection_owner(self.atom["XdndSelection"], press.time)
        if self.d.get_selection_owner(self.atom["XdndSelection"]).id != self.window.id:
            raise DropFailed("cannot own the XdndSelection")
        self.log("pressed at (%d, %d), time %d: the XdndSelection is 0x%x's" % (
            press.root_x, press.root_y, press.time, self.window.id))
        for point in moves:
            time.sleep(MOVE_INTERVAL)
            self.move_pointer(point)
            while self.d.pending_events():
                self.handle(self.d.next_event())
        if prefixes:
            self.wait_for_title(prefixes)
        self.d.xtest_fake_input(X.ButtonRelease, 1)
        self.pressed = False
        self.d.flush()
        release = self.wait_for("release of the button", lambda e: e is not None and e.type == X.ButtonRelease)
        self.log("released at (%d, %d), time %d" % (release.root_x, release.root_y, release.time))
        end = moves[-1]
        if self.target is None or self.target.id != self.wanted.id:
            raise DropFailed("the window under (%d, %d) that takes drops is %s, not 0x%x" % (
                end[0], end[1], "none" if self.target is None else "0x%x" % self.target.id, self.wanted.id))
        # The last position's answer decides; a move still held back is sent first.
        self.wait_for("XdndStatus", lambda e: self.awaiting_status is None and self.waiting_position is None)
        if not self.accepted:
            raise DropFailed("the window refused the drop")
        self.send("XdndDrop", [0, release.time])
        self.dropped = True
        done = self.wait_for("XdndFinished", lambda e: e is not None and e.type == X.ClientMessage and
                             e.data[1][0] == self.target.id)
        if self.refuse_data:
            return
        # Version 5: bit 0 of the second word says whether the target took the data.
        if self.version >= 5 and not done.data[1][1] & 1:
            raise DropFailed("the window finished without taking the drop")
        if not self.handed_over:
            raise DropFailed("the window finished the drop without having asked for the paths")


def main(argv):
    prefixes, side, refuse_data = [], None, False
    args = argv[1:]
    while len(args) > 1 and args[0] in ("--when-title", "--from", "--refuse-data"):
        if args[0] == "--refuse-data":
            refuse_data = True
            args = args[1:]
            continue
        if args[0] == "--when-title":
            prefixes.append(args[1])
        elif args[1] in SIDES:
            side = args[1]
        else:
            args = []
            break
        args = args[2:]
    if len(args) < 4:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    source = None
    try:
        source = Source(int(args[0], 0), int(args[1]), int(args[2]), args[3:], refuse_data)
        source.drag(side, prefixes)
    except DropFailed as failure:
        print("xdnd-drop: " + str(failure), file=sys.stderr)
        if source is not None:
            source.leave()
        if source is not None and source.exchange:
            print("xdnd-drop: the exchange:\n" + "\n".join("  " + step for step in source.exchange), file=sys.stderr)
        return 1
    finally:
        if source is not None:
            source.release_everything()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
