# SPDX-License-Identifier: MIT
"""Command lines that run a program as another user, with the caller's X
display passed through (the window runs as an ordinary user in the PC's
namespace while the lab itself needs root)."""

from __future__ import annotations

import os
import pwd
import shutil
import tempfile

from .lab_config import LabConfigError


def user_command(argv: list[str], user: str | None, display: bool, workdir: str | None) -> list[str]:
    settings = []
    if display:
        if "DISPLAY" not in os.environ:
            raise LabConfigError("no DISPLAY to pass through; start the lab from a graphical session "
                                 "or under xvfb-run")
        # A display on a file-system socket (/tmp/.X11-unix) is reachable from
        # any network namespace; a TCP display is not.
        settings.append("DISPLAY=" + os.environ["DISPLAY"])
        cookie = _xauthority_for(user, workdir)
        if cookie:
            settings.append("XAUTHORITY=" + cookie)
    if user is None:
        return ["env", *settings, *argv] if settings else list(argv)
    try:
        entry = pwd.getpwnam(user)
    except KeyError as error:
        raise LabConfigError(f"there is no user {user!r} on this machine; create it (useradd -m {user}) "
                             "or leave the user out") from error
    settings += [f"HOME={entry.pw_dir}", f"USER={user}", f"LOGNAME={user}"]
    return ["setpriv", f"--reuid={entry.pw_uid}", f"--regid={entry.pw_gid}", "--init-groups",
            "env", *settings, *argv]


def _xauthority_for(user: str | None, workdir: str | None) -> str | None:
    source = os.environ.get("XAUTHORITY") or os.path.expanduser("~/.Xauthority")
    if not os.path.exists(source):
        return None
    if user is None:
        return source
    # The other user cannot read ours: hand them a copy of the cookie.
    entry = pwd.getpwnam(user)
    copy = os.path.join(workdir or tempfile.gettempdir(), f"xauthority-{user}")
    shutil.copyfile(source, copy)
    os.chown(copy, entry.pw_uid, entry.pw_gid)
    os.chmod(copy, 0o600)
    return copy
