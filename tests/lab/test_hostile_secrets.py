# SPDX-License-Identifier: MIT
"""The administrator password never leaves lumiscan-cli except inside the
login request: not on its standard output or error (prompts, warnings,
failures), not in its arguments or environment while it runs, and not on
the terminal when typed there. The box's request log holds the login bytes
by design; it is the lab's device side, not the utility."""

from __future__ import annotations

import os
import pathlib
import pty
import select
import subprocess
import time

import hostile_support as hostile
import lab_test_support as support
from lab_test_support import login_payload

PC = "198.18.1.1"
NAS_IP = "198.18.1.20"
PASSWORD = "Zq7-secret-Pw"
STATIC = ["set-static", NAS_IP, "--ip", "198.18.1.30", "--netmask", "255.255.255.0", "--gateway", PC]

CONFIG = support.one_box_config(PC, NAS_IP)


class SecretsTest(support.LabTestCase):
    LAB_CONFIG = CONFIG

    def serve(self, *options: str) -> None:
        self.lab.reset_addresses("nas")
        self.lab.start_device("nas", ["--name", "NAS", "--admin-password", PASSWORD, *options])

    def assert_secret_kept(self, text: str) -> None:
        self.assertNotIn(PASSWORD, text)
        self.assertNotIn(PASSWORD[:8], text, "not even a part of it")

    def test_logins_from_standard_input_and_the_configuration_file(self):
        config = pathlib.Path(self.lab.workdir) / "config"
        (config / "lumiscan").mkdir(parents=True)
        settings = config / "lumiscan" / "lumiscan.conf"
        rows = [
            ("right password on standard input", ["set-dhcp", NAS_IP], PASSWORD + "\n", None, 0, "DHCP client enabled."),
            ("wrong password on standard input", ["set-dhcp", NAS_IP], PASSWORD[::-1] + "\n", None, 1,
             "Wrong administrator password input!"),
            ("no password at all", ["set-dhcp", NAS_IP], "", None, 1,
             "standard input ended before a password was read"),
            ("the password for a static address", STATIC, PASSWORD + "\n", None, 0, "The device answers at"),
            ("the password in a private configuration file", ["set-dhcp", NAS_IP], "", 0o600, 0,
             "DHCP client enabled."),
            ("the password in a file others can read is ignored", ["set-dhcp", NAS_IP], "", 0o644, 1,
             "ignoring admin-password"),
        ]
        for why, args, stdin, mode, code, message in rows:
            with self.subTest(why):
                self.serve("--move-interface-address")
                env = {}
                if mode is not None:
                    settings.write_text(f"admin-password = {PASSWORD}\n", encoding="utf-8")
                    settings.chmod(mode)
                    env["XDG_CONFIG_HOME"] = str(config)
                run = hostile.run_timed(self.lab, *args, input_text=stdin, env=env)
                hostile.assert_clean(self, run)
                self.assertEqual(run.code, code, run.done.stderr)
                self.assertIn(message, run.output)
                self.assert_secret_kept(run.output)
                # It did leave, in the login request, for the rows that send it.
                sent = [r["bytes"][28:] for r in self.lab.requests("nas", kind="login")]
                self.assertEqual(login_payload("admin", PASSWORD) in sent,
                                 stdin.startswith(PASSWORD) or mode == 0o600, sent)

    def test_nothing_of_it_in_arguments_or_environment_while_it_waits(self):
        # set-DHCP-client unanswered: 101 cycles to look at the process.
        self.serve("--silent-for", "set-dhcp")
        argv = self.lab.namespace("pc").exec_argv([support.cli_binary(), "set-dhcp", NAS_IP])
        process = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            process.stdin.write((PASSWORD + "\n").encode())
            process.stdin.close()
            process.stdin = None  # given in full; communicate() has nothing more to send
            self.assertTrue(support.wait_until(lambda: self.lab.requests("nas", kind="set-dhcp"), timeout=20))
            for part in ("cmdline", "environ"):
                seen = pathlib.Path(f"/proc/{process.pid}/{part}").read_bytes()
                self.assertNotIn(PASSWORD.encode(), seen, part)
        finally:
            out, err = process.communicate(timeout=support.CLI_TIMEOUT)
        self.assert_secret_kept((out + err).decode(errors="replace"))
        self.assertIn(b"gave no answer to the DHCP setting", err)

    def test_typed_on_a_terminal_it_is_not_echoed(self):
        self.serve()
        main, side = pty.openpty()
        argv = self.lab.namespace("pc").exec_argv([support.cli_binary(), "set-dhcp", NAS_IP])
        process = subprocess.Popen(argv, stdin=side, stdout=side, stderr=side, start_new_session=True)
        os.close(side)
        screen = b""
        typed = False
        deadline = time.monotonic() + support.CLI_TIMEOUT
        try:
            while time.monotonic() < deadline:
                ready, _, _ = select.select([main], [], [], 0.1)
                if ready:
                    try:
                        chunk = os.read(main, 4096)
                    except OSError:  # the program ended and closed its side
                        break
                    if not chunk:
                        break
                    screen += chunk
                if not typed and b"Administrator password for" in screen:
                    os.write(main, (PASSWORD + "\n").encode())
                    typed = True
                if process.poll() is not None and not ready:
                    break
        finally:
            if process.poll() is None:
                process.kill()
            process.wait(timeout=10)
            os.close(main)
        self.assertTrue(typed, screen.decode(errors="replace"))
        self.assertEqual(process.returncode, 0, screen.decode(errors="replace"))
        self.assertIn(b"DHCP client enabled.", screen)
        self.assert_secret_kept(screen.decode(errors="replace"))


if __name__ == "__main__":
    support.main()
