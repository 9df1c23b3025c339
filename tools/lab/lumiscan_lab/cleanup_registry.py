# SPDX-License-Identifier: MIT
"""Tears down every lab of this process at exit and on SIGTERM or SIGHUP.

Ctrl-C already unwinds through the labs' context managers as
KeyboardInterrupt; SIGTERM and SIGHUP are turned into SystemExit so they do
the same, and atexit catches a lab that was never closed.
"""

from __future__ import annotations

import atexit
import signal
import threading

_labs: list = []
_installed = False
_lock = threading.Lock()


def _exit_on_signal(signum, _frame):
    raise SystemExit(128 + signum)


def _teardown_all():
    for lab in list(reversed(_labs)):
        lab.down()


def register(lab) -> None:
    global _installed
    with _lock:
        _labs.append(lab)
        if _installed:
            return
        _installed = True
        atexit.register(_teardown_all)
        if threading.current_thread() is threading.main_thread():
            for signum in (signal.SIGTERM, signal.SIGHUP):
                # A handler the program set for itself stays in charge.
                if signal.getsignal(signum) in (signal.SIG_DFL, None):
                    signal.signal(signum, _exit_on_signal)


def unregister(lab) -> None:
    with _lock:
        if lab in _labs:
            _labs.remove(lab)
