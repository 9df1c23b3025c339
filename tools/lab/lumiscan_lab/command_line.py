# SPDX-License-Identifier: MIT
"""lumiscan-lab: build the lab LAN by hand, look inside it, take it down.

    lumiscan-lab up CONFIG.json          build it and hold it until Ctrl-C or "down"
    lumiscan-lab run CONFIG.json -- CMD  build it, run CMD in the PC, take it down
    lumiscan-lab exec [--lab ID] NODE -- CMD
    lumiscan-lab list
    lumiscan-lab down [ID]
"""

from __future__ import annotations

import argparse
import json
import os
import signal
import sys

from .lab import Lab
from .lab_config import LabConfigError
from .lab_state import read_state, running_states, teardown_from_state
from .namespace import LabCommandError, Namespace
from .user_command import user_command


def _print_lab(lab: Lab, out=sys.stdout) -> None:
    print(f"lab {lab.prefix.rstrip('-')} is up; state in {lab.state_path}", file=out)
    for node, namespace in lab.namespaces.items():
        addresses = ", ".join(lab.addresses(node)) or "no address"
        line = f"  {node:<12} namespace {namespace.name:<24} {addresses}"
        if node in lab.devices:
            line += f"  log {lab.log_path(node)}"
        print(line, file=out)


def _choose_state(identifier: str | None) -> str:
    states = running_states()
    if identifier:
        for path in states:
            if identifier in (path, os.path.basename(path), os.path.basename(path)[:-5]):
                return path
        if os.path.exists(identifier):
            return identifier
        raise LabConfigError(f"no running lab {identifier!r}; see lumiscan-lab list")
    if not states:
        raise LabConfigError("no lab is running; start one with lumiscan-lab up CONFIG.json")
    if len(states) > 1:
        names = ", ".join(os.path.basename(path)[:-5] for path in states)
        raise LabConfigError(f"several labs are running ({names}); name one with --lab ID")
    return states[0]


def _command_up(args) -> int:
    lab = Lab(args.config, device_binary=args.device_binary)
    try:
        with lab:
            _print_lab(lab)
            print("press Ctrl-C or run 'lumiscan-lab down' to take it down", flush=True)
            signal.pause()
    except KeyboardInterrupt:
        pass
    finally:
        # Also after SIGTERM from "lumiscan-lab down", which arrives as SystemExit.
        print("lab taken down", flush=True)
    return 0


def _command_run(args) -> int:
    if not args.command:
        raise LabConfigError("run needs a command after --, such as: lumiscan-lab run lab.json -- lumiscan-cli discover")
    with Lab(args.config, device_binary=args.device_binary) as lab:
        if args.verbose:
            _print_lab(lab, sys.stderr)
            print(f"running in the pc namespace: {' '.join(args.command)}", file=sys.stderr, flush=True)
        done = lab.namespace("pc").run(user_command(args.command, args.user, args.display, lab.workdir),
                                       check=False)
        return done.returncode


def _command_exec(args) -> int:
    if not args.command:
        raise LabConfigError("exec needs a command after --, such as: lumiscan-lab exec pc -- ip addr")
    state = read_state(_choose_state(args.lab))
    nodes = state.get("nodes", {})
    if args.node not in nodes:
        raise LabConfigError(f"the lab has no node {args.node!r}; nodes: {', '.join(nodes)}")
    namespace = Namespace(nodes[args.node])
    done = namespace.run(user_command(args.command, args.user, args.display, state.get("workdir")), check=False)
    return done.returncode


def _command_list(_args) -> int:
    for path in running_states():
        state = read_state(path)
        print(f"{os.path.basename(path)[:-5]}: owner pid {state.get('owner', {}).get('pid')}, nodes "
              + json.dumps(state.get("nodes", {})))
    return 0


def _command_down(args) -> int:
    path = _choose_state(args.lab)
    teardown_from_state(path)
    print(f"lab {os.path.basename(path)[:-5]} taken down")
    return 0


def main(argv: list[str] | None = None) -> int:
    parser = argparse.ArgumentParser(prog="lumiscan-lab", description="The lab LAN of network namespaces.")
    sub = parser.add_subparsers(dest="action", required=True)

    up = sub.add_parser("up", help="build a lab and hold it until Ctrl-C or 'down'")
    up.add_argument("config")
    up.add_argument("--device-binary", help="lumiscan-device to run (default: the build folder's)")
    up.set_defaults(handler=_command_up)

    run = sub.add_parser("run", help="build a lab, run a command in the PC, take it down")
    run.add_argument("config")
    run.add_argument("--device-binary")
    run.add_argument("--user", help="run the command as this user")
    run.add_argument("--display", action="store_true", help="pass the X display through")
    run.add_argument("--verbose", action="store_true", help="show the lab's nodes before the command runs")
    run.add_argument("command", nargs=argparse.REMAINDER)
    run.set_defaults(handler=_command_run)

    exe = sub.add_parser("exec", help="run a command in a node of a running lab")
    exe.add_argument("--lab", help="lab id from 'lumiscan-lab list' (default: the only one)")
    exe.add_argument("--user")
    exe.add_argument("--display", action="store_true")
    exe.add_argument("node")
    exe.add_argument("command", nargs=argparse.REMAINDER)
    exe.set_defaults(handler=_command_exec)

    sub.add_parser("list", help="list running labs").set_defaults(handler=_command_list)

    down = sub.add_parser("down", help="take a running lab down")
    down.add_argument("lab", nargs="?")
    down.set_defaults(handler=_command_down)

    args = parser.parse_args(argv)
    if getattr(args, "command", None) and args.command[0] == "--":
        args.command = args.command[1:]
    if os.geteuid() != 0:
        print("lumiscan-lab: network namespaces need root; run it with sudo", file=sys.stderr)
        return 2
    try:
        return args.handler(args)
    except (LabConfigError, LabCommandError) as error:
        print(f"lumiscan-lab: {error}", file=sys.stderr)
        return 2
    except KeyboardInterrupt:
        # The labs' context managers have run by now.
        print("lumiscan-lab: interrupted; everything it made has been removed", file=sys.stderr)
        return 130
