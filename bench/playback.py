#!/usr/bin/env python3
"""Playback: the media component decoding a 10-minute 128 kbit/s MP3 into the silent output as
fast as the decoder allows, against `mpg123 -o dummy` on the same file (CPU time per minute of
audio), and the resident memory of Mirelo while it plays that file.

bench/run takes its row; run alone, it builds what it needs in release mode and prints the row."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build-bench")
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

from desktop import Desktop  # noqa: E402
from polling import wait_for  # noqa: E402
from processes import wait_until_idle  # noqa: E402

ROUNDS = 7
PLAY_BUTTON_MIDDLE = (97, 68)  # 图形按钮7 at 85,56, 25 x 24
PLAYING_SECONDS = 5


def make_story(path):
    wav = path + ".wav"
    subprocess.run(["sox", "-R", "-n", "-r", "44100", "-c", "2", "-b", "16", wav,
                    "synth", "600", "pinknoise", "sine", "200-2000", "gain", "-6"], check=True)
    subprocess.run(["lame", "--quiet", "--cbr", "-b", "128", wav, path], check=True)
    os.remove(wav)


def component_cpu(build, story):
    """(length in minutes, CPU seconds) of the media component decoding the story."""
    out = subprocess.run([os.path.join(build, "bench", "probe_playback"), story], check=True,
                         capture_output=True, text=True, timeout=300).stdout.split()
    return int(out[0]) / 60000.0, float(out[1])


def reference_cpu(story):
    process = subprocess.Popen(["mpg123", "-q", "-o", "dummy", story])
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        raise RuntimeError(f"mpg123 -o dummy ended with {process.returncode}")
    return usage.ru_utime + usage.ru_stime


def proc_value(pid, name, key):
    with open(f"/proc/{pid}/{name}") as f:
        for line in f:
            if line.startswith(key):
                return int(line.split()[1])
    raise RuntimeError(f"no {key} in /proc/{pid}/{name}")


def resident_while_playing(build, work, story):
    """Peak resident kB of Mirelo over its first seconds of playing the story, pressed on its
    play button under Xvfb; the story is its restored current story."""
    run = os.path.join(work, "run")
    subprocess.run(["cmake", "--install", build, "--prefix", run], check=True,
                   stdout=subprocess.DEVNULL)
    with open(os.path.join(run, "设置.ini"), "w", encoding="utf-8") as f:
        f.write(f"[播放列表]\n总体歌曲数=1\n歌曲1={story}\n当前播放歌曲=1\n")
    desktop = Desktop(work)
    env = desktop.environment(os.environ)
    env["MIRELO_AUDIO_OUTPUT"] = "null"
    env["XDG_RUNTIME_DIR"] = tempfile.mkdtemp(dir=work)
    player = subprocess.Popen([os.path.join(run, "Mirelo")], env=env, cwd=work,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = wait_for(lambda: desktop.windows("^Mirelo", player.pid), 20,
                          "the player's main window")[0]
        wait_until_idle(player.pid)  # a click during the start-up's folder scan finds no story
        read_before = proc_value(player.pid, "io", "rchar")
        window.click(*PLAY_BUTTON_MIDDLE)
        peak = 0
        deadline = time.monotonic() + PLAYING_SECONDS
        while time.monotonic() < deadline:
            peak = max(peak, proc_value(player.pid, "status", "VmRSS"))
            time.sleep(0.1)
        # The scan after the open reads the whole story: a play that started has read it once.
        if proc_value(player.pid, "io", "rchar") - read_before < os.path.getsize(story):
            raise RuntimeError("the play button did not start the story")
        window.request_close()
        player.wait(timeout=20)
    finally:
        if player.poll() is None:
            player.kill()
            player.wait()
        desktop.close()
    return peak


def playback(work, build=BUILD):
    story = os.path.join(work, "long story.mp3")
    make_story(story)
    ours, theirs, minutes = [], [], 0.0
    for _ in range(ROUNDS):  # in turns, so that a slow spell of the machine hits both
        minutes, seconds = component_cpu(build, story)
        ours.append(seconds)
        theirs.append(reference_cpu(story))
    # A busy machine only adds CPU time, so the least of the rounds is the truest.
    ours_per_minute = min(ours) / minutes
    theirs_per_minute = min(theirs) / minutes
    resident_mib = resident_while_playing(build, work, story) / 1024
    return ("Decoding a 10-minute 128 kbit/s MP3, CPU per minute of audio (vs `mpg123 -o dummy`);"
            " Mirelo's resident memory while it plays that file",
            f"{ours_per_minute * 1000:.1f} ms vs {theirs_per_minute * 1000:.1f} ms; "
            f"{resident_mib:.0f} MiB", ours_per_minute / theirs_per_minute, "≤ 1.2")


def main():
    subprocess.run(["cmake", "-S", ROOT, "-B", BUILD, "-G", "Ninja",
                    "-DCMAKE_BUILD_TYPE=Release"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", BUILD], check=True, stdout=subprocess.DEVNULL)
    work = tempfile.mkdtemp(prefix="mirelo-playback-")
    try:
        what, figures, ratio, target = playback(work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"{what}\n  {figures}\n  ratio {ratio:.2f}× (target {target})")


if __name__ == "__main__":
    main()
