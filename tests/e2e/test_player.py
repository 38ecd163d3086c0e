"""Mirelo as installed, driven through its windows; its settings file is checked from outside."""

import os
import shutil
import subprocess
import tempfile
import unittest
import wave

import installation
from desktop import Desktop
from polling import wait_for

STOP_BUTTON = (122 + 12, 56 + 12)
UPGRADE_BUTTON = (336 + 24, 112 + 10)
STORY_LIST_LEFT = 182 + 40
FIRST_ROW_Y = 8
SECOND_ROW_Y = 27
FIRST_FOLDER_OF_TREE = (70, 21)  # the row below the root item


def make_story(path, seconds, pitch):
    """A short MP3 of a tone, made the way a maker makes a story file."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    wav = path + ".wav"
    subprocess.run(["sox", "-n", "-r", "22050", "-c", "1", "-b", "16", wav,
                    "synth", str(seconds), "sine", str(pitch)], check=True, timeout=30)
    subprocess.run(["lame", "--quiet", "-b", "32", wav, path], check=True, timeout=30)
    os.remove(wav)


class PlayerTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="e2e-player-")
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)
        self.run_dir = os.path.join(self.work, "run")
        self.record = os.path.join(self.work, "started.txt")
        self.audio = os.path.join(self.work, "audio.out")
        self.desktop = Desktop(self.work)
        self.addCleanup(self.desktop.close)
        installation.install(self.run_dir)
        installation.put_stand_in(self.run_dir, "Tavrin", self.record)
        self.stories = [os.path.join(self.run_dir, "童话故事", "小白兔.mp3"),
                        os.path.join(self.run_dir, "童话故事", "三只小猪.mp3"),
                        os.path.join(self.run_dir, "童话故事", "数鸭子.mp3")]
        # Each story lasts its own number of seconds, so the sound output tells which one played.
        self.seconds = [3, 4, 5]
        for path, seconds in zip(self.stories, self.seconds):
            make_story(path, seconds, 440)
        self.settings_path = os.path.join(self.run_dir, "设置.ini")
        self.env = installation.program_environment(self.desktop,
                                                    os.path.join(self.work, "home"))
        self.env["MIRELO_AUDIO_OUTPUT"] = "file:" + self.audio

    def write_settings(self, current):
        lines = ["[软件版本]", "版本=1.05", "[界面布局]", "音量位置=40", "[播放列表]",
                 f"总体歌曲数={len(self.stories)}", f"当前播放歌曲={current}"]
        lines += [f"歌曲{k}={path}" for k, path in enumerate(self.stories, start=1)]
        installation.write_file(self.settings_path, ("\r\n".join(lines) + "\r\n").encode("gbk"))

    def start_player(self, title):
        program = installation.Program(os.path.join(self.run_dir, "Mirelo"), self.env,
                                       os.path.join(self.work, "mirelo.log"))
        self.addCleanup(program.stop)
        main = self.desktop.wait_for_window(title, program)
        catalog = self.desktop.wait_for_window("^故事目录$", program)
        program.wait_until_idle()
        return program, main, catalog

    def saved(self, key):
        return installation.ini_value(self.settings_path, "播放列表", key)

    def played_seconds(self):
        """The length of the sound in the output file once the output has closed it."""
        try:
            with wave.open(self.audio) as sound:
                return sound.getnframes() / sound.getframerate()
        except (OSError, EOFError, wave.Error):
            return None

    def story_played(self):
        """The story whose length the sound output has, or None."""
        seconds = self.played_seconds()
        for path, length in zip(self.stories, self.seconds):
            if seconds is not None and abs(seconds - length) < 0.2:
                return path
        return None

    def wait_until_played(self, story):
        wait_for(lambda: self.story_played() == self.stories[story], 20,
                 f"story {story + 1} to play to its end")

    def test_a_story_played_from_the_list_is_saved_on_stop_and_on_close(self):
        self.write_settings(current=1)
        program, main, catalog = self.start_player("^Mirelo V1\\.05$")

        catalog.double_click(STORY_LIST_LEFT, SECOND_ROW_Y)
        self.wait_until_played(1)
        main.click(*STOP_BUTTON)
        wait_for(lambda: self.saved("当前播放歌曲") == "2", 10, "the stop to save story 2")

        catalog.double_click(STORY_LIST_LEFT, FIRST_ROW_Y)
        self.wait_until_played(0)
        main.request_close()
        self.assertEqual(program.wait(timeout=20), 0)

        settings = installation.read_ini(self.settings_path)
        self.assertEqual(settings["播放列表"]["当前播放歌曲"], "1")
        self.assertEqual(settings["播放列表"]["总体歌曲数"], "3")
        self.assertEqual([settings["播放列表"][f"歌曲{k}"] for k in (1, 2, 3)], self.stories)
        self.assertEqual(settings["界面布局"]["音量位置"], "40")
        self.assertEqual(settings["软件版本"]["版本"], "1.05")
        with open(self.settings_path, "rb") as f:
            f.read().decode("gbk")  # still the file's own encoding
        self.assertEqual(installation.started_programs(self.record), [])

    def test_a_story_deleted_through_the_catalog_menu_leaves_the_disk_and_the_saved_list(self):
        program, main, catalog = self.start_player("^Mirelo V$")

        catalog.click(*FIRST_FOLDER_OF_TREE)
        catalog.double_click(STORY_LIST_LEFT, FIRST_ROW_Y)
        played = wait_for(self.story_played, 20, "a story of the folder to play to its end")
        main.click(*STOP_BUTTON)
        wait_for(lambda: self.saved("总体歌曲数") == "3", 10, "the stop to save the folder")
        listed = [self.saved(f"歌曲{k}") for k in (1, 2, 3)]
        self.assertEqual(sorted(listed), sorted(self.stories))
        self.assertEqual(played, listed[0])
        self.assertEqual(self.saved("当前播放歌曲"), "1")

        catalog.click(STORY_LIST_LEFT, SECOND_ROW_Y)
        catalog.right_click(STORY_LIST_LEFT, SECOND_ROW_Y)
        menu = self.desktop.wait_for_new_window(program.pid, [main, catalog],
                                                "the story list's menu")
        _, _, width, height = menu.geometry()
        menu.click(width // 2, height * 3 // 4)  # 删除, the second of its two entries
        wait_for(lambda: not os.path.exists(listed[1]), 10, "the story file to be deleted")
        main.request_close()
        self.assertEqual(program.wait(timeout=20), 0)

        self.assertTrue(os.path.exists(listed[0]) and os.path.exists(listed[2]))
        settings = installation.read_ini(self.settings_path)["播放列表"]
        self.assertEqual(settings["总体歌曲数"], "2")
        self.assertEqual([settings["歌曲1"], settings["歌曲2"]], [listed[0], listed[2]])

    def test_upgrade_button_starts_the_updater_and_ends_the_player_with_a_save(self):
        program, main, _ = self.start_player("^Mirelo V$")  # a first start: no settings file

        main.click(*UPGRADE_BUTTON)
        self.assertEqual(program.wait(timeout=20), 0)

        self.assertEqual(installation.started_programs(self.record), ["Tavrin"])
        settings = installation.read_ini(self.settings_path)
        self.assertEqual(settings["播放列表"]["总体歌曲数"], "0")
        self.assertEqual(settings["播放列表"]["当前播放歌曲"], "0")
        self.assertEqual(settings["界面布局"]["音量位置"], "0")  # not the form's 30


if __name__ == "__main__":
    unittest.main()
