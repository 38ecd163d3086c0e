"""Tavrin as installed, driven through its window against an update site on nginx."""

import os
import random
import shutil
import subprocess
import tempfile
import unittest

import installation
from desktop import Desktop
from polling import wait_for
from processes import kill_if_running, process_ended, wait_until_idle
from web_server import WebServer

UPGRADE_BUTTON = (112 + 33, 152 + 12)
PLAYER_UPGRADE_BUTTON = (336 + 24, 112 + 10)
CANCEL_BUTTON = (240 + 33, 152 + 12)
LIST_FILE_NAME = "zqUpdata.ini"

SETTINGS = (
    "[软件版本]\r\n"
    "版本=1.05\r\n"
    "[界面布局]\r\n"
    "音量位置=35\r\n"
    "[播放列表]\r\n"
    "总体歌曲数=0\r\n"
).encode("gbk")


def story_bytes(seed, size):
    return random.Random(seed).randbytes(size)


class UpdaterTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="e2e-updater-")
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)
        self.site = os.path.join(self.work, "site")
        self.run_dir = os.path.join(self.work, "run")
        self.home = os.path.join(self.work, "home")
        self.record = os.path.join(self.work, "started.txt")
        installation.write_file(os.path.join(self.site, "index.html"), b"<html></html>\n")
        self.server = WebServer(self.site, os.path.join(self.work, "nginx"))
        self.addCleanup(self.server.close)
        self.desktop = Desktop(self.work)
        self.addCleanup(self.desktop.close)
        installation.install(self.run_dir)
        for name in ("Mirelo", "updata.exe"):
            installation.put_stand_in(self.run_dir, name, self.record)
        self.settings_path = os.path.join(self.run_dir, "设置.ini")
        installation.write_file(self.settings_path, SETTINGS)
        installation.write_file(os.path.join(self.run_dir, "Tavrin.ini"),
                                f"[Server]\nBaseAddress={self.server.base_address}\n".encode())
        self.env = installation.program_environment(self.desktop, self.home)

    def publish(self, version, entries):
        """Writes the update list in GBK, as the maker's tools do, and the files it names."""
        url = self.server.base_address
        lines = ["[upver]", f"ver={version}", f"Quantity={len(entries)}", "[uptest]"]
        for number, (folder, name, remote, data) in enumerate(entries, start=1):
            lines.append(f"Upweb{number}={folder}|{name}* {url}{remote} ")
            if data is not None:
                installation.write_file(os.path.join(self.site, remote), data)
        installation.write_file(os.path.join(self.site, "updata", "zqupdata.txt"),
                                ("\r\n".join(lines) + "\r\n").encode("gbk"))

    def start_round(self):
        """The installed version and the record of starts as before the first run."""
        installation.write_file(self.settings_path, SETTINGS)
        if os.path.exists(self.record):
            os.remove(self.record)

    def signing_key(self):
        """A maker's key pair; the updater trusts the public one through Tavrin.ini."""
        secret = os.path.join(self.work, "maker.key")
        public = os.path.join(self.work, "maker.pub")
        subprocess.run(["minisign", "-G", "-W", "-s", secret, "-p", public], check=True,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, timeout=30)
        with open(public) as f:
            public_key = f.read().splitlines()[1]
        installation.write_file(os.path.join(self.run_dir, "Tavrin.ini"), (
            f"[Server]\nBaseAddress={self.server.base_address}\n"
            f"[Authenticity]\nPublicKey={public_key}\n").encode())
        return secret

    def signature(self, secret, data, version):
        """A signature as the maker makes it for the list of that version."""
        path = os.path.join(self.work, "to-sign")
        installation.write_file(path, data)
        subprocess.run(["minisign", "-S", "-s", secret, "-t", f"file:updata.exe ver:{version}",
                        "-m", path], check=True,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, timeout=30)
        with open(path + ".minisig", "rb") as f:
            return f.read()

    def start_updater(self):
        program = installation.Program(os.path.join(self.run_dir, "Tavrin"), self.env,
                                       os.path.join(self.work, "tavrin.log"))
        self.addCleanup(program.stop)
        window = self.desktop.wait_for_window("^Tavrin$", program)
        program.wait_until_idle()
        return program, window

    def wait_for_started_window(self, name):
        window = wait_for(lambda: self.desktop.windows(name), 20, f"a window named {name!r}")[0]
        pid = window.pid()
        self.addCleanup(kill_if_running, pid)
        wait_until_idle(pid)
        return window

    def list_files_in_scratch(self):
        cache = self.env["XDG_CACHE_HOME"]
        return [path for path in installation.files_below(cache)
                if os.path.basename(path) == LIST_FILE_NAME]

    def test_update_fetches_every_listed_file_keeps_the_version_for_a_missing_one_and_starts_the_player(self):
        little_red = story_bytes(1, 20_000)
        two_tigers = story_bytes(2, 7_777)
        tortoise = story_bytes(3, 1_500_000)
        self.publish("2.10", [
            ("童话故事", "小红帽", "stories/xiaohongmao.mp3", little_red),
            ("儿歌", "两只老虎", "songs/liangzhilaohu.mp3", two_tigers),
            ("新故事", "丢失的故事", "stories/missing.mp3", None),
            ("新故事", "龟兔赛跑", "stories/龟兔赛跑.mp3", tortoise),
        ])
        kept_story = os.path.join(self.run_dir, "童话故事", "小白兔.mp3")
        installation.write_file(kept_story, b"kept")
        before = installation.files_below(self.run_dir)

        program, window = self.start_updater()
        window.click(*UPGRADE_BUTTON)
        self.desktop.answer_message_box(program.pid, [window])  # one file did not arrive
        self.assertEqual(program.wait(timeout=30), 0)

        expected = {
            os.path.join("童话故事", "xiaohongmao.mp3"): little_red,
            os.path.join("儿歌", "liangzhilaohu.mp3"): two_tigers,
            os.path.join("新故事", "龟兔赛跑.mp3"): tortoise,
        }
        self.assertEqual(installation.files_below(self.run_dir) - before, set(expected))
        for relative, data in expected.items():
            with open(os.path.join(self.run_dir, relative), "rb") as f:
                self.assertEqual(f.read(), data, relative)
        with open(kept_story, "rb") as f:
            self.assertEqual(f.read(), b"kept")
        # The missing story keeps the installed version, so that the next update fetches it.
        with open(self.settings_path, "rb") as f:
            self.assertEqual(f.read(), SETTINGS)
        self.assertEqual(self.list_files_in_scratch(), [])
        wait_for(lambda: installation.started_programs(self.record), 10,
                 "the next program to start")
        self.assertEqual(installation.started_programs(self.record), ["Mirelo"])

    def test_post_update_program_starts_only_when_its_signature_holds(self):
        secret = self.signing_key()
        program_text = f"#!/bin/sh\nprintf 'updata.exe\\n' >> '{self.record}'\n".encode()
        cases = [
            ("signed by the maker", program_text, "3", ["updata.exe"]),
            ("changed after signing", program_text + b"# changed\n", "3", ["Mirelo"]),
            ("signed for an older list", program_text, "2", ["Mirelo"]),
        ]
        for what, served_program, signed_for, started in cases:
            with self.subTest(what):
                for name in ("updata.exe", "updata.exe.minisig"):
                    if os.path.exists(os.path.join(self.run_dir, name)):
                        os.remove(os.path.join(self.run_dir, name))
                self.start_round()
                self.publish("3", [
                    ("updata", "升级说明", "post/readme.txt", b"read me"),
                    ("", "升级程序", "post/updata.exe", served_program),
                    ("", "升级程序签名", "post/updata.exe.minisig",
                     self.signature(secret, program_text, signed_for)),
                ])

                program, window = self.start_updater()
                window.click(*UPGRADE_BUTTON)
                self.desktop.answer_message_box(program.pid, [window])
                self.assertEqual(program.wait(timeout=30), 0)

                wait_for(lambda: installation.started_programs(self.record), 10,
                         "the next program to start")
                self.assertEqual(installation.started_programs(self.record), started)
                self.assertEqual(installation.ini_value(self.settings_path, "软件版本", "版本"),
                                 "3")

    def test_closing_while_files_download_asks_first(self):
        slow_story = story_bytes(4, 120_000)
        cases = [
            ("n", "2", ["Mirelo"]),  # the downloads go on to the end
            ("y", "1.05", []),  # the updater ends at once, the version stays
        ]
        for answer, version, started in cases:
            with self.subTest(answer=answer):
                folder = os.path.join(self.run_dir, "慢故事")
                if os.path.isdir(folder):
                    for name in os.listdir(folder):
                        os.remove(os.path.join(folder, name))
                    os.rmdir(folder)
                self.start_round()
                self.publish("2", [("慢故事", "慢慢讲", "slow/manman.mp3", slow_story)])

                program, window = self.start_updater()
                window.click(*UPGRADE_BUTTON)
                wait_for(lambda: os.path.isdir(folder), 20, "the file queue to start")
                window.request_close()
                self.desktop.answer_message_box(program.pid, [window], key=answer)
                if answer == "n":
                    self.desktop.answer_message_box(program.pid, [window])  # complete
                self.assertEqual(program.wait(timeout=30), 0)

                self.assertEqual(installation.ini_value(self.settings_path, "软件版本", "版本"),
                                 version)
                self.assertEqual(self.list_files_in_scratch(), [])
                if started:
                    wait_for(lambda: installation.started_programs(self.record), 10,
                             "the next program to start")
                    with open(os.path.join(folder, "manman.mp3"), "rb") as f:
                        self.assertEqual(f.read(), slow_story)
                self.assertEqual(installation.started_programs(self.record), started)

    def test_the_player_hands_over_to_the_updater_and_comes_back_with_the_new_version(self):
        installation.install(self.run_dir)  # the real player in place of its stand-in
        kitten = story_bytes(5, 30_000)
        self.publish("2.5", [("新故事", "小猫钓鱼", "stories/小猫钓鱼.mp3", kitten)])

        player = installation.Program(os.path.join(self.run_dir, "Mirelo"), self.env,
                                      os.path.join(self.work, "mirelo.log"))
        self.addCleanup(player.stop)
        main = self.desktop.wait_for_window("^Mirelo V1\\.05$", player)
        player.wait_until_idle()
        main.click(*PLAYER_UPGRADE_BUTTON)
        self.assertEqual(player.wait(timeout=20), 0)

        # From here on the programs start each other: the test finds them by their windows.
        updater = self.wait_for_started_window("^Tavrin$")
        updater.click(*UPGRADE_BUTTON)
        self.desktop.answer_message_box(updater.pid(), [updater])  # the update is complete
        player_again = self.wait_for_started_window("^Mirelo V2\\.5$")
        pid = player_again.pid()
        player_again.request_close()
        wait_for(lambda: process_ended(pid), 20, "the player to end")

        with open(os.path.join(self.run_dir, "新故事", "小猫钓鱼.mp3"), "rb") as f:
            self.assertEqual(f.read(), kitten)
        settings = installation.read_ini(self.settings_path)
        self.assertEqual(settings["软件版本"]["版本"], "2.5")
        self.assertEqual(settings["界面布局"]["音量位置"], "35")  # restored and saved by both

    def test_an_installation_in_a_folder_whose_name_is_no_utf8_updates_as_any_other(self):
        """Unpacked from an old archive into a folder whose name is GBK bytes; Python holds
        such a name as the programs do, each byte that is not UTF-8 as one lone surrogate."""
        installation.install(self.run_dir)  # the real player in place of its stand-in
        legacy = os.path.join(self.work, os.fsdecode(b"\xb9\xca\xca\xc2"))
        os.rename(self.run_dir, legacy)
        self.run_dir = legacy
        self.settings_path = os.path.join(legacy, "设置.ini")
        secret = self.signing_key()
        program_text = f"#!/bin/sh\nprintf 'updata.exe\\n' >> '{self.record}'\n".encode()
        tortoise = story_bytes(6, 200_000)
        self.publish("3", [
            ("童话故事", "龟兔赛跑", "stories/guitusaipao.mp3", tortoise),
            ("updata", "升级说明", "post/readme.txt", b"read me"),
            ("", "升级程序", "post/updata.exe", program_text),
            ("", "升级程序签名", "post/updata.exe.minisig",
             self.signature(secret, program_text, "3")),
        ])

        program, window = self.start_updater()
        window.click(*UPGRADE_BUTTON)
        self.desktop.answer_message_box(program.pid, [window])  # the update is complete
        self.assertEqual(program.wait(timeout=30), 0)
        wait_for(lambda: installation.started_programs(self.record), 10,
                 "the post-update program to start")
        self.assertEqual(installation.started_programs(self.record), ["updata.exe"])
        with open(os.path.join(legacy, "童话故事", "guitusaipao.mp3"), "rb") as f:
            self.assertEqual(f.read(), tortoise)
        self.assertEqual(installation.ini_value(self.settings_path, "软件版本", "版本"), "3")

        # Without the updata folder the updater hands over to the player.
        shutil.rmtree(os.path.join(legacy, "updata"))
        self.publish("4", [("儿歌", "两只老虎", "songs/liangzhilaohu.mp3", b"tigers")])
        program, window = self.start_updater()
        window.click(*UPGRADE_BUTTON)
        self.desktop.answer_message_box(program.pid, [window])
        self.assertEqual(program.wait(timeout=30), 0)
        player = self.wait_for_started_window("^Mirelo V4$")
        pid = player.pid()
        player.request_close()
        wait_for(lambda: process_ended(pid), 20, "the player to end")
        with open(os.path.join(legacy, "儿歌", "liangzhilaohu.mp3"), "rb") as f:
            self.assertEqual(f.read(), b"tigers")

    def test_list_that_is_not_newer_downloads_nothing_and_cancel_ends_the_updater(self):
        self.publish("1.050", [("童话故事", "小红帽", "stories/xiaohongmao.mp3", b"new")])
        before = installation.files_below(self.run_dir)

        program, window = self.start_updater()
        window.click(*UPGRADE_BUTTON)
        self.desktop.answer_message_box(program.pid, [window])  # the installed one is newest
        wait_for(self.list_files_in_scratch, 10, "the list file to stay in the scratch folder")
        window.click(*CANCEL_BUTTON)
        self.assertEqual(program.wait(timeout=20), 0)

        self.assertEqual(installation.files_below(self.run_dir), before)
        with open(self.settings_path, "rb") as f:
            self.assertEqual(f.read(), SETTINGS)
        self.assertEqual(installation.started_programs(self.record), [])


if __name__ == "__main__":
    unittest.main()
