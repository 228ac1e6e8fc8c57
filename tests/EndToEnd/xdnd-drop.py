#!/usr/bin/python3
"""Drops files on an X window as a file manager does, through the XDND protocol (version 5).

Usage: xdnd-drop.py [--when-title PREFIX]... WINDOW X Y PATH...
    WINDOW: an X window id such as 0x200008; X, Y: the point inside it. With --when-title, the drop waits
    until the window's title (_NET_WM_NAME) starts with one of the PREFIXes, and follows at once.

The tool owns the XdndSelection, sends XdndEnter and XdndPosition to the window, waits for its XdndStatus,
sends XdndDrop, answers the window's SelectionRequest with the paths as a text/uri-list (file:// URIs,
percent-encoded) and waits for XdndFinished. Every wait is bounded (XDND_TIMEOUT seconds, default 10). Exits
0 when the window accepted the drop and finished it, 1 when it refused the drop or did not answer in time
(with the reason on standard error), 2 on a usage error.

Runs on Debian's python3-xlib (/usr/bin/python3).
"""
import os
import select
import sys
import time
import urllib.parse

from Xlib import X, Xatom, display
from Xlib.protocol import event

VERSION = 5
TIMEOUT = float(os.environ.get("XDND_TIMEOUT", "10"))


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


class Source:
    def __init__(self, target, x, y, paths):
        self.d = display.Display()
        self.target = self.d.create_resource_object("window", target)
        self.x, self.y = x, y
        self.data = uri_list(paths)
        self.atom = {name: self.d.intern_atom(name) for name in (
            "XdndAware", "XdndSelection", "XdndEnter", "XdndPosition", "XdndStatus", "XdndLeave", "XdndDrop",
            "XdndFinished", "XdndActionCopy", "XdndTypeList", "text/uri-list", "TARGETS")}
        root = self.d.screen().root
        # The source's own window: never mapped, it only owns the selection and receives the answers.
        self.window = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        self.time = X.CurrentTime

    def wait_for_title(self, prefixes):
        """Polls the window's title every 5 ms until it starts with one of the prefixes; fails after the
        timeout."""
        name, utf8 = self.d.intern_atom("_NET_WM_NAME"), self.d.intern_atom("UTF8_STRING")
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            title = self.target.get_full_property(name, utf8)
            if title is not None and title.value.decode("utf-8", "replace").startswith(tuple(prefixes)):
                return
            time.sleep(0.005)
        raise DropFailed("the window's title did not start with any of %r within %g s" % (prefixes, TIMEOUT))

    def send(self, name, data):
        message = event.ClientMessage(window=self.target, client_type=self.atom[name],
                                      data=(32, [self.window.id] + data + [0] * (4 - len(data))))
        self.target.send_event(message, event_mask=X.NoEventMask)
        self.d.flush()

    def wait_for(self, what, handle):
        """Handles events until `handle` returns something other than None; fails after the timeout."""
        deadline = time.monotonic() + TIMEOUT
        while True:
            while self.d.pending_events():
                result = handle(self.d.next_event())
                if result is not None:
                    return result
            left = deadline - time.monotonic()
            if left <= 0:
                raise DropFailed("no " + what + " within %g s" % TIMEOUT)
            select.select([self.d.fileno()], [], [], left)

    def answer_selection_request(self, e):
        """Gives the requestor the URI list (or the list of targets) in the property it named."""
        prop = e.property if e.property != X.NONE else e.target
        if e.target == self.atom["text/uri-list"]:
            e.requestor.change_property(prop, e.target, 8, self.data)
        elif e.target == self.atom["TARGETS"]:
            e.requestor.change_property(prop, Xatom.ATOM, 32, [self.atom["text/uri-list"]])
        else:
            prop = X.NONE
        notify = event.SelectionNotify(time=e.time, requestor=e.requestor.id, selection=e.selection,
                                       target=e.target, property=prop)
        e.requestor.send_event(notify, event_mask=X.NoEventMask)
        self.d.flush()

    def drop(self):
        aware = self.target.get_full_property(self.atom["XdndAware"], X.AnyPropertyType)
        if aware is None or not aware.value:
            raise DropFailed("the window does not take drops (no XdndAware)")
        version = min(VERSION, aware.value[0])
        self.window.set_selection_owner(self.atom["XdndSelection"], self.time)
        self.d.flush()
        # Version in the high byte; bit 0 clear: the types follow in the message itself.
        self.send("XdndEnter", [version << 24, self.atom["text/uri-list"], 0, 0])
        at = self.d.screen().root.translate_coords(self.target, self.x, self.y)
        root_x, root_y = at.x, at.y
        self.send("XdndPosition", [0, (root_x << 16) | root_y, self.time, self.atom["XdndActionCopy"]])

        def status(e):
            if e.type == X.ClientMessage and e.client_type == self.atom["XdndStatus"]:
                return e.data[1][1]
            return None
        if not self.wait_for("XdndStatus", status) & 1:
            self.send("XdndLeave", [0])
            raise DropFailed("the window refused the drop")
        self.send("XdndDrop", [0, self.time])

        def finished(e):
            if e.type == X.SelectionRequest:
                self.answer_selection_request(e)
            elif e.type == X.ClientMessage and e.client_type == self.atom["XdndFinished"]:
                return e.data[1]
            return None
        done = self.wait_for("XdndFinished", finished)
        # Version 5: bit 0 of the second word says whether the target took the data.
        if version >= 5 and not done[1] & 1:
            raise DropFailed("the window finished without taking the drop")


def main(argv):
    prefixes = []
    while len(argv) > 2 and argv[1] == "--when-title":
        prefixes.append(argv[2])
        argv = argv[:1] + argv[3:]
    if len(argv) < 5:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    try:
        source = Source(int(argv[1], 0), int(argv[2]), int(argv[3]), argv[4:])
        if prefixes:
            source.wait_for_title(prefixes)
        source.drop()
    except DropFailed as failure:
        print("xdnd-drop: " + str(failure), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
