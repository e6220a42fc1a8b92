"""zarvo-host end to end: the real zarvo-host.exe and zarvo.auo under Wine,
with inputs that ffmpeg makes. Run by ctest; the environment names the
programs:
  ZARVO_WINE_RUN  the command that runs a Windows program (words split by '|')
  ZARVO_HOST         zarvo-host.exe
  ZARVO_PLUGIN       zarvo.auo
  ZARVO_NULL_PLUGIN  a plug-in whose table holds no texts
  ZARVO_CRASHING_PLUGIN  a plug-in that faults after two frames
  ZARVO_WORK         a folder in which each run makes one of its own for its
                     inputs and outputs, removed when the run ends
"""
import collections
import ctypes
import ctypes.util
import fcntl
import os
import pty
import re
import resource
import select
import shlex
import shutil
import signal
import struct
import subprocess
import termios
import tempfile
import time
import unittest

WINE = os.environ["ZARVO_WINE_RUN"].split("|")
HOST = os.environ["ZARVO_HOST"]
PLUGIN = os.environ["ZARVO_PLUGIN"]
NULL_PLUGIN = os.environ["ZARVO_NULL_PLUGIN"]
CRASHING_PLUGIN = os.environ["ZARVO_CRASHING_PLUGIN"]
WORK = None  # this run's folder, made by setUpModule

# Wine reads the command line in the locale's character set: UTF-8, so that
# names outside ASCII reach zarvo-host as they are.
# No display: Wine can show no window, and no test waits on a box.
ENV = dict(os.environ, LC_ALL="C.UTF-8")
for name in ("DISPLAY", "WAYLAND_DISPLAY"):
    ENV.pop(name, None)

CAPTION = "zarvo 出力エラー"

# Every wait on a Wine program is bounded, and a program that overruns fails
# its test with a message that names the call.
TIMEOUT = 60

Result = collections.namedtuple("Result", "returncode stdout stderr")


def work(name):
    return os.path.join(WORK, name)


def fresh_fifo(name):
    path = work(name)
    if os.path.exists(path):
        os.remove(path)
    os.mkfifo(path)
    return path


def host_command(*args):
    return WINE + [HOST] + list(args)


def describe(args):
    return "zarvo-host " + " ".join(args)


class Captured:
    """A program's standard output and error, captured through files: Wine's
    background programs may inherit a pipe and hold it open long after the
    program itself has ended."""

    def __enter__(self):
        self.out, self.err = tempfile.TemporaryFile(), tempfile.TemporaryFile()
        return self

    def __exit__(self, *exc):
        self.out.close()
        self.err.close()

    def read(self, stream):
        stream.seek(0)
        return stream.read()


def wait_for(process, args, timeout=TIMEOUT):
    try:
        return process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        raise AssertionError(f"{describe(args)} did not end within {timeout} s") from None


def poll_until(condition, timeout, what):
    """Waits until `condition()` is true, checking often; fails naming `what`
    when it is not within `timeout` seconds. Returns the condition's value."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise AssertionError(f"{what}: not within {timeout} s")
        time.sleep(0.02)


def pipe_capacity(fd):
    F_GETPIPE_SZ = 1032
    return fcntl.fcntl(fd, F_GETPIPE_SZ)


def bytes_waiting(fd):
    return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0" * 4))[0]


class FifoReader:
    """The reading end of a FIFO, every read bounded by TIMEOUT: opened at
    once, without waiting for a writer that may never come."""

    def __init__(self, path):
        self.fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        os.close(self.fd)

    def read(self, count=None):
        """`count` bytes, or with None everything until the writer closes."""
        got = b""
        deadline = time.monotonic() + TIMEOUT
        while count is None or len(got) < count:
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError(f"no data through the FIFO within {TIMEOUT} s")
            readable, _, _ = select.select([self.fd], [], [], left)
            if not readable:
                continue
            try:
                chunk = os.read(self.fd, 65536 if count is None else count - len(got))
            except BlockingIOError:
                continue
            if not chunk:
                if got or count is None:
                    break
                time.sleep(0.01)  # no writer has come yet
                continue
            got += chunk
        return got


def descendants(pid):
    """`pid` and every process below it."""
    children = collections.defaultdict(list)
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    parent = int(f.read().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                continue
            children[parent].append(int(entry))
    found, todo = [], [pid]
    while todo:
        found.append(todo.pop())
        todo += children[found[-1]]
    return found


def waiting_on_a_fifo(process):
    """Whether a thread of `process` or its children is blocked opening a
    FIFO whose other side is not open yet."""
    for pid in descendants(process.pid):
        try:
            tasks = os.listdir(f"/proc/{pid}/task")
        except OSError:
            continue
        for task in tasks:
            try:
                with open(f"/proc/{pid}/task/{task}/wchan") as f:
                    if f.read().strip() == "wait_for_partner":
                        return True
            except OSError:
                pass
    return False


class Terminal:
    """A terminal of the given size for zarvo-host's standard error, and what
    a terminal emulator shows of it: the screen after each byte, so that a
    line drawn and then redrawn is seen as it stood."""

    def __init__(self, columns=80, rows=24):
        import pyte
        self.leader, self.follower = pty.openpty()
        fcntl.ioctl(self.follower, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        self.screen = pyte.Screen(columns, rows)
        self.stream = pyte.ByteStream(self.screen)
        self.fed = False

    def run(self, *args, env=None):
        """Runs zarvo-host with standard output and error on the terminal;
        its exit status. `env`: the environment, instead of ENV."""
        process = start_host(*args, env=env, stdout=self.follower, stderr=self.follower, stdin=subprocess.DEVNULL)
        os.close(self.follower)
        chunks = []

        def read_until_closed():
            if not select.select([self.leader], [], [], 1)[0]:
                return False
            try:
                chunk = os.read(self.leader, 65536)
            except OSError:  # EIO: the program's side is closed
                return True
            chunks.append(chunk)
            return not chunk

        try:
            poll_until(read_until_closed, TIMEOUT, "zarvo-host " + " ".join(args) + " on a terminal")
        finally:
            status = wait_for(process, args)
            os.close(self.leader)
        self.bytes = b"".join(chunks)
        return status

    def lines_matching(self, pattern):
        """Every screen line that matched `pattern` at some byte, in the order
        they first did."""
        found = []
        expression = re.compile(pattern)
        self.fed = True
        for i in range(len(self.bytes)):
            self.stream.feed(self.bytes[i:i + 1])
            for line in self.screen.display:
                line = line.rstrip()
                if expression.search(line) and line not in found:
                    found.append(line)
        return found

    def text(self):
        if not self.fed:
            self.stream.feed(self.bytes)
            self.fed = True
        return "\n".join(line.rstrip() for line in self.screen.display).strip()


def start_host(*args, env=None, **popen):
    return subprocess.Popen(host_command(*args), env=env or ENV, **popen)


def run_host(*args, stdin=None, stdout=None, timeout=TIMEOUT, cwd=None, program=None, preexec_fn=None, env=None):
    """Runs zarvo-host (or `program`) to the end. `stdin`: bytes fed through a
    pipe, an open file, or None; `stdout`: an open file to write to instead of
    the captured output; `env`: variables added to ENV."""
    command = WINE + [program or HOST] + list(args)
    fed = isinstance(stdin, bytes)
    with Captured() as captured:
        process = subprocess.Popen(command, stdout=stdout or captured.out, stderr=captured.err,
                                   env=dict(ENV, **(env or {})), cwd=cwd, preexec_fn=preexec_fn,
                                   stdin=subprocess.PIPE if fed else stdin or subprocess.DEVNULL)
        if fed:
            try:
                process.stdin.write(stdin)
                process.stdin.close()
            except BrokenPipeError:
                pass
        status = wait_for(process, args, timeout)
        return Result(status, captured.read(captured.out), captured.read(captured.err))


def ffmpeg(*args):
    subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-y"] + list(args), check=True)


def source(name, size, frames, pix_fmt, fmt, path):
    ffmpeg("-f", "lavfi", "-i", f"{name}=size={size}:rate=25", "-frames:v", str(frames),
           "-pix_fmt", pix_fmt, "-f", fmt, path)


def y4m_as_yuy2(stream, width, height):
    """The frames of a YUV4MPEG2 4:2:2 stream, packed as YUY2."""
    body = stream[stream.index(b"\n") + 1:]
    luma, chroma = width * height, width * height // 2
    out = bytearray()
    while body:
        assert body.startswith(b"FRAME")
        body = body[body.index(b"\n") + 1:]
        y, cb, cr = body[:luma], body[luma:luma + chroma], body[luma + chroma:luma + 2 * chroma]
        packed = bytearray(2 * luma)
        packed[0::4], packed[2::4] = y[0::2], y[1::2]
        packed[1::4], packed[3::4] = cb, cr
        out += packed
        body = body[luma + 2 * chroma:]
    return bytes(out)


def libyuv_i420(yuy2, width, height):
    """libyuv's YUY2ToI420 of one or more frames."""
    lib = ctypes.CDLL(ctypes.util.find_library("yuv") or "libyuv.so.0")
    frame_in, frame_out = 2 * width * height, width * height * 3 // 2
    out = bytearray()
    for offset in range(0, len(yuy2), frame_in):
        src = ctypes.create_string_buffer(yuy2[offset:offset + frame_in], frame_in)
        dst = ctypes.create_string_buffer(frame_out)
        y = ctypes.addressof(dst)
        u = y + width * height
        v = u + width * height // 4
        assert lib.YUY2ToI420(src, 2 * width, ctypes.c_void_p(y), width, ctypes.c_void_p(u),
                              width // 2, ctypes.c_void_p(v), width // 2, width, height) == 0
        out += dst.raw
    return bytes(out)


def setUpModule():
    global WORK
    os.makedirs(os.environ["ZARVO_WORK"], exist_ok=True)
    WORK = tempfile.mkdtemp(prefix="run-", dir=os.environ["ZARVO_WORK"])
    # The plug-in beside zarvo-host, which every export without --plugin
    # loads, must be the module just built.
    beside = os.path.join(os.path.dirname(HOST), "zarvo.auo")
    with open(PLUGIN, "rb") as built, open(beside, "rb") as driven:
        if built.read() != driven.read():
            raise AssertionError(f"{beside} is not the zarvo.auo just built ({PLUGIN}): "
                                 "the end-to-end tests would drive an old module")


def tearDownModule():
    shutil.rmtree(WORK, ignore_errors=True)


class HostTestCase(unittest.TestCase):
    """zarvo-host under Wine, with inputs that ffmpeg makes."""
    @classmethod
    def setUpClass(cls):
        source("testsrc2", "320x240", 6, "yuv422p", "yuv4mpegpipe", work("six.y4m"))
        source("testsrc2", "320x240", 2, "yuv444p", "yuv4mpegpipe", work("c444.y4m"))
        with open(work("six.y4m"), "rb") as f:
            cls.six = f.read()
        cls.frame_bytes = 320 * 240 * 3 // 2

    def setUp(self):
        self.output = work(self.id().split(".")[-1] + ".zarvo")
        if os.path.exists(self.output):
            os.remove(self.output)

    def assert_fails(self, result, status, message, lines=4):
        stderr = result.stderr.decode("utf-8")
        self.assertEqual(result.returncode, status, stderr)
        self.assertIn(message, stderr)
        # A few lines that say what went wrong, not a dump.
        self.assertLessEqual(len(stderr.strip().splitlines()), lines, stderr)

    def copy_of(self, source, name):
        path = work(name)
        with open(source, "rb") as f, open(path, "wb") as g:
            g.write(f.read())
        return path



class ZarvoHost(HostTestCase):
    """Exports, their failures, and the refusals that keep the files safe."""

    # ---- exports ----

    def test_default_pattern_is_300_moving_frames_of_720x480(self):
        result = run_host(self.output)
        self.assertEqual(result.returncode, 0, result.stderr)
        frame = 720 * 480 * 3 // 2
        with open(self.output, "rb") as f:
            data = f.read()
        os.remove(self.output)
        self.assertEqual(len(data), 300 * frame)
        frames = [data[i * frame:(i + 1) * frame] for i in (0, 1, 2, 150)]
        self.assertEqual(len(set(frames)), 4, "every frame differs")
        # The summary, and the line that reads the frames back: its file
        # name one word for the shell, whatever folder it is in.
        read_back = re.fullmatch(r"exported .*: 300 frames in [0-9.]+ s \([0-9.]+ fps\)\n"
                                 r"720x480 yuv420p 25/1 \((ffmpeg -f rawvideo -pix_fmt yuv420p "
                                 r"-s 720x480 -r 25/1 -i .*)\)\n", result.stderr.decode(), re.S)
        self.assertTrue(read_back, result.stderr)
        self.assertEqual(shlex.split(read_back.group(1))[-1], self.output)

    def test_no_frames_is_a_count_too(self):
        result = run_host("--frames", "0", self.output)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(result.stderr.decode().startswith("exported " + self.output + ": 0 frames in "))
        self.assertEqual(os.path.getsize(self.output), 0)

    def test_noise_pattern_at_a_chosen_size(self):
        result = run_host("--pattern", "noise", "--size", "64x32", "--frames", "5", "--quiet",
                          self.output)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(os.path.getsize(self.output), 5 * 64 * 32 * 3 // 2)

    def test_input_from_a_pipe_matches_libyuv_and_reads_back_in_ffmpeg(self):
        result = run_host("--input", "-", self.output, stdin=self.six)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(self.output, "rb") as f:
            written = f.read()
        expected = libyuv_i420(y4m_as_yuy2(self.six, 320, 240), 320, 240)
        self.assertEqual(len(written), 6 * self.frame_bytes)
        self.assertTrue(written == expected, "output differs from libyuv's YUY2ToI420")
        probe = subprocess.run(
            ["ffprobe", "-v", "error", "-f", "rawvideo", "-pixel_format", "yuv420p",
             "-video_size", "320x240", "-count_frames", "-select_streams", "v:0",
             "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0", self.output],
            capture_output=True, check=True)
        self.assertEqual(probe.stdout.decode().strip(), "6")

    def test_input_from_a_file_with_a_frame_limit(self):
        result = run_host("--input", work("six.y4m"), "--frames", "4", self.output)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(self.output, "rb") as f:
            written = f.read()
        expected = libyuv_i420(y4m_as_yuy2(self.six, 320, 240)[:4 * 2 * 320 * 240], 320, 240)
        self.assertTrue(written == expected)

    def test_about_prints_the_plugin_texts_in_utf8(self):
        result = run_host("--about")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.decode("utf-8"),
                         "name:        zarvo 出力\n"
                         "file filter: zarvo (*.zarvo)  *.zarvo\n"
                         "about:       zarvo 出力 ver. 0.1.0 by Trelvik\n"
                         "converter: MMX block routine\n")

    # The rate and time left come once a second of frames has gone by.
    BAR = r"\[[#-]+\] (\d+)/(\d+) +(\d+)%(?:  [0-9.]+ fps  (?:\d+:\d\d|\?) left)?"

    def test_progress_bar_on_a_terminal(self):
        terminal = Terminal()
        status = terminal.run("--size", "1920x1088", "--frames", "200", "NUL")
        bars = terminal.lines_matching(self.BAR)
        self.assertEqual(status, 0, terminal.text())
        self.assertTrue(bars, terminal.bytes)
        self.assertRegex(bars[-1], r"^\[[#-]{30}\] \d+/200 +\d+%(  [0-9.]+ fps  \d+:\d\d left)?$")
        # The bar is gone at the end; the summary stands in its place.
        self.assertRegex(terminal.text(), r"^exported NUL: 200 frames in [0-9.]+ s \([0-9.]+ fps\)$")

    def test_the_first_bar_counts_the_frame_just_fetched(self):
        terminal = Terminal()
        self.assertEqual(terminal.run("--size", "1920x1088", "--frames", "3", "NUL"), 0)
        first = re.search(self.BAR, terminal.lines_matching(self.BAR)[0])
        self.assertEqual(first.group(1, 2, 3), ("1", "3", "33"), first.group(0))

    def test_the_bar_fits_a_narrow_terminal(self):
        # Were the bar as wide as the terminal or wider, every redraw would
        # add a line.
        terminal = Terminal(columns=40, rows=60)
        self.assertEqual(terminal.run("--size", "1920x1088", "--frames", "3000", "NUL"), 0)
        # At 40 columns the words stay and the bar goes.
        self.assertTrue(terminal.lines_matching(r"^\d+/3000 +\d+%  [0-9.]+ fps  (\d+:\d\d|\?) left$"))
        self.assertTrue(terminal.screen.display[0].startswith("exported NUL: 3000 frames"), terminal.text())

    def test_japanese_reads_right_on_a_console(self):
        # UTF-8 bytes written to a console in another code page show as
        # mojibake; zarvo-host writes a console in its own characters.
        for lang in ("ja_JP.UTF-8", "C.UTF-8"):
            env = {k: v for k, v in ENV.items() if k not in ("LC_ALL", "LC_CTYPE")}
            env["LANG"] = lang
            with self.subTest(lang=lang):
                # Each line whole, and nothing after it.
                terminal = Terminal(columns=160)
                self.assertEqual(terminal.run("--about", env=env), 0)
                lines = terminal.text().splitlines()
                self.assertEqual(lines[0], "name:        zarvo 出力")
                self.assertEqual(lines[2], "about:       zarvo 出力 ver. 0.1.0 by Trelvik")
                terminal = Terminal(columns=160)
                self.assertEqual(terminal.run("--size", "1920x1080", "--frames", "1", "NUL", env=env), 1)
                lines = terminal.text().splitlines()
                self.assertEqual(lines[0], CAPTION + ": 画像の幅と高さは 16 の倍数の必要があります")
                self.assertTrue(lines[1].startswith("failed: 0 frames"), lines)
                self.assertNotIn("note:", terminal.text())
        # A locale that is not UTF-8: Wine's console shows '?', and says why
        # in words it can show, once.
        env = dict(ENV, LC_ALL="C")
        terminal = Terminal(columns=200)
        self.assertEqual(terminal.run("--size", "1920x1080", "--frames", "1", "NUL", env=env), 1)
        text = terminal.text()
        self.assertEqual(text.count("note: the terminal's locale (C) is not UTF-8, so Wine's console shows Japanese "
                                    "as '?'; run with LC_ALL=C.UTF-8"), 1, text)

    def test_raw_frames_are_not_written_onto_a_terminal(self):
        terminal = Terminal()
        self.assertEqual(terminal.run("--size", "16x16", "--frames", "2", "-"), 2)
        # The refusal, and nothing else on the screen.
        self.assertRegex(terminal.text().replace("\n", ""), r"^zarvo-host: standard output is a terminal; .*\(\| \.\.\.\)$")
        # OUTPUT named after the terminal itself, by its own name.
        terminal = Terminal(columns=200)
        name = os.ttyname(terminal.follower)
        self.assertEqual(terminal.run("--size", "16x16", "--frames", "2", name), 2)
        self.assertEqual(terminal.text(), "zarvo-host: OUTPUT " + name + " is a terminal; raw frames are no text to show")

    # ---- what goes wrong ----

    def test_bad_arguments(self):
        cases = [
            (["--bogus", "x"], "unknown option --bogus"),
            ([], "no OUTPUT"),
            (["--size", "720", "x"], "--size wants WIDTHxHEIGHT"),
            (["--frames", "-3", "x"], "--frames wants a count"),
            (["--frames"], "--frames needs a value"),
            (["--pattern", "plaid", "x"], "unknown pattern"),
            (["--input", "a.y4m", "--pattern", "bars", "x"], "exclude each other"),
            (["--input", "a.y4m", "--size", "64x32", "x"], "--size is for the pattern"),
            (["a", "b"], "more than one OUTPUT"),
            # A script's unset "$CLIP" or "$PLUGIN": no export of the pattern
            # over OUTPUT, no default plug-in.
            (["--input", "", "x"], "--input wants a file name, not ''"),
            (["--input=", "x"], "--input wants a file name, not ''"),
            (["--plugin", "", "x"], "--plugin wants a file name, not ''"),
            ([""], "OUTPUT is an empty name"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                self.assert_fails(run_host(*args), 2, message)

    def test_missing_plugin(self):
        self.assert_fails(run_host("--plugin", "Z:\\no\\such\\zarvo.auo", self.output), 1,
                          "cannot load the plug-in Z:\\no\\such\\zarvo.auo: ")
        # The default one, beside a copy of zarvo-host alone in its folder:
        # its Unix path, and the option that names another.
        lonely = os.path.join(WORK, "lonely")
        os.makedirs(lonely, exist_ok=True)
        shutil.copy(HOST, lonely)
        result = run_host(self.output, program=os.path.join(lonely, os.path.basename(HOST)))
        self.assert_fails(result, 1, "cannot load the plug-in " + lonely + "/zarvo.auo: file not found "
                                     "(name the plug-in with --plugin PATH)")

    def test_names_of_formats_zarvo_host_does_not_write(self):
        for output in ("out.mp4", "OUT.MKV", "clip.264", "clip.h264", "clip.hevc", "a.mov", "a.webm"):
            with self.subTest(output=output):
                result = run_host("--input", work("six.y4m"), "--pad", output, cwd=WORK)
                self.assert_fails(result, 2, "OUTPUT " + output + " would be ")
                stderr = result.stderr.decode().strip()
                pipe = stderr[stderr.index("give --y4m - instead and pipe it into an encoder: ") + 50:]
                self.assertEqual(shlex.split(pipe), ["zarvo-host", "--input", work("six.y4m"), "--pad", "--y4m", "-",
                                                     "|", "ffmpeg", "-f", "yuv4mpegpipe", "-i", "-", output])
                self.assertFalse(os.path.exists(work(output)), "nothing written")
        # --y4m does not make an MP4 either.
        self.assert_fails(run_host("--y4m", "out.mp4", cwd=WORK), 2, "would be MP4")
        # A clip as input: how to make YUV4MPEG2 of it.
        ffmpeg("-f", "lavfi", "-i", "testsrc2=size=64x32:rate=25", "-frames:v", "2", "-c:v", "libx264",
               work("clip.mp4"))
        result = run_host("--input", work("clip.mp4"), self.output)
        self.assert_fails(result, 1, "not a YUV4MPEG2 stream (no 'YUV4MPEG2 ' header line); ffmpeg makes one from "
                                     "any clip: ffmpeg -i ")
        advice = result.stderr.decode().strip().split("any clip: ", 1)[1]
        self.assertEqual(shlex.split(advice), ["ffmpeg", "-i", work("clip.mp4"), "-f", "yuv4mpegpipe", "-", "|",
                                               "zarvo-host", "--input", "-", "..."])

    def test_module_without_the_entry(self):
        self.assert_fails(run_host("--plugin", "C:\\windows\\system32\\version.dll", self.output),
                          1, "has no GetOutputPluginTable")

    def test_unreadable_and_malformed_inputs(self):
        with open(work("not.y4m"), "wb") as f:
            f.write(b"RIFF this is not a stream\n")
        with open(work("truncated.y4m"), "wb") as f:
            f.write(self.six[:-1000])
        cases = [
            (work("missing.y4m"), "cannot read input"),
            (work("not.y4m"), "not a YUV4MPEG2 stream"),
            (work("c444.y4m"), "colour space C444: not a layout zarvo-host reads"),
        ]
        for path, message in cases:
            with self.subTest(path=path):
                self.assert_fails(run_host("--input", path, self.output), 1, message)
                self.assertFalse(os.path.exists(self.output), "nothing exported")
        # The frames before a truncated one are exported and kept.
        self.assert_fails(run_host("--input", work("truncated.y4m"), self.output), 1,
                          "input ends inside frame 5")
        self.assertEqual(os.path.getsize(self.output), 5 * self.frame_bytes)

    def test_failures_name_their_reason_after_the_plugins_box(self):
        with open(work("stale.zarvo"), "wb") as f:
            f.write(b"\x07" * (10 * 1920 * 1080 * 3 // 2))
        with open(work("odd.y4m"), "wb") as f:
            f.write(b"YUV4MPEG2 W64 H40 F25:1 C422\nFRAME\n" + bytes(2 * 64 * 40))
        with open(work("odd.y4m"), "rb") as f:
            odd = f.read()
        size_text = CAPTION + ": 画像の幅と高さは 16 の倍数の必要があります"
        open_text = CAPTION + ": 出力ファイルが開けません"
        write_text = CAPTION + ": ファイルにデータを書き込めませんでした"
        full_hd = ("1920x1080: zarvo.auo needs widths and heights that are multiples of 16; "
                   "pad to 1920x1088 (zarvo-host --pad, or ffmpeg -vf pad=1920:1088) or crop to 1920x1072")
        cases = [
            # (arguments, standard input, the lines expected, in order)
            (["--size", "1920x1080", "--frames", "1", "stale.zarvo"], None,
             [size_text, "failed: 0 frames", "zarvo-host: " + full_hd]),
            (["--input", "-", "-"], odd,
             [size_text, "failed: 0 frames", "zarvo-host: 64x40: zarvo.auo needs widths and heights that are "
              "multiples of 16; pad to 64x48 (zarvo-host --pad, or ffmpeg -vf pad=64:48) or crop to 64x32"]),
            (["--size", "64x32", "--frames", "3", "Z:\\dev\\full"], None,
             [write_text, "failed: 0 frames", "zarvo-host: cannot write Z:\\dev\\full: disk full"]),
        ] + [
            (["--size", "64x32", "--frames", "3", name], None,
             [open_text, "failed: 0 frames", f"zarvo-host: cannot write {name}: {name} is not a valid file name"])
            for name in ("a?b.zarvo", "a*b.zarvo", "a<b.zarvo", "a|b.zarvo")
        ]
        for args, stdin, lines in cases:
            with self.subTest(args=args):
                result = run_host(*args, stdin=stdin, cwd=WORK)
                stderr = result.stderr.decode("utf-8")
                self.assertEqual(result.returncode, 1, stderr)
                self.assertEqual(result.stdout, b"", "nothing reached standard output")
                at = 0
                for line in lines:
                    found = stderr.find(line, at)
                    self.assertGreaterEqual(found, at, f"{line!r} after {stderr[:at]!r} in:\n{stderr}")
                    at = found + len(line)
                self.assertNotIn("ends inside", stderr, "nothing is said about a file the plug-in did not open")
                self.assertIn("the plug-in did not complete the export to", stderr.splitlines()[-1])
        self.assertEqual(os.path.getsize(work("stale.zarvo")), 10 * 1920 * 1080 * 3 // 2, "stale.zarvo kept")
        for name in ("a?b.zarvo", "a*b.zarvo", "a<b.zarvo", "a|b.zarvo"):
            self.assertFalse(os.path.exists(work(name)), name)

    def test_gui_errors_prints_the_box_it_cannot_show(self):
        # No display at all, and one that does not answer: the plug-in's
        # reason is printed as without --gui-errors.
        for env in ({}, {"DISPLAY": ":77"}):
            with self.subTest(env=env):
                result = run_host("--gui-errors", "--size", "1920x1080", self.output, env=env)
                self.assert_fails(result, 1, CAPTION + ": 画像の幅と高さは 16 の倍数の必要があります\n")

    def test_a_full_disk_behind_standard_output(self):
        with open("/dev/full", "wb") as full:
            with Captured() as captured:
                process = start_host("--size", "64x32", "--frames", "3", "-", stdin=subprocess.DEVNULL,
                                     stdout=full, stderr=captured.err)
                self.assertEqual(wait_for(process, ["-", ">/dev/full"]), 1)
                stderr = captured.read(captured.err).decode("utf-8")
        self.assertIn("zarvo-host: cannot write standard output: disk full\n", stderr)
        self.assertNotIn("closed by its reader", stderr)

    # ---- the user's files stay safe ----

    def test_refuses_an_output_that_is_the_input_the_plugin_or_itself(self):
        victim = work("victim.y4m")
        link = work("victim-link.y4m")
        plugin = work("victim.auo")
        cases = [
            # (arguments, the file that must stay as it is, message)
            (["--input", victim, victim], victim, "OUTPUT is the input file"),
            (["--input", victim, victim.upper().replace("Y4M", "y4m")], victim, "OUTPUT is the input file"),
            (["--input", "victim.y4m", "Z:" + victim.replace("/", "\\")], victim, "OUTPUT is the input file"),
            (["--input", link, victim], victim, "OUTPUT is the input file"),
            (["--frames", "1", "--plugin", plugin, plugin], plugin, "OUTPUT is the plug-in"),
            (["--frames", "1", HOST], HOST, "OUTPUT is zarvo-host itself"),
        ]
        for args, keep, message in cases:
            with self.subTest(args=args):
                self.copy_of(work("six.y4m"), "victim.y4m")
                self.copy_of(PLUGIN, "victim.auo")
                if os.path.lexists(link):
                    os.remove(link)
                os.symlink(victim, link)
                with open(keep, "rb") as f:
                    before = f.read()
                self.assert_fails(run_host(*args, cwd=WORK), 2, message)
                with open(keep, "rb") as f:
                    self.assertTrue(f.read() == before, "the file was touched")

    def test_names_outside_the_ansi_code_page(self):
        for name in ("O.zarvo", "e2.zarvo"):
            with open(work(name), "wb") as f:
                f.write(b"keep")
        # In the code page: exported under its own name, its look-alike kept.
        result = run_host("--size", "16x16", "--frames", "2", work("é2.zarvo"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(os.path.getsize(work("é2.zarvo")), 2 * 384)
        self.assertIn("exported " + work("é2.zarvo"), result.stderr.decode("utf-8"))
        # Not in it: refused, naming the character; nothing written.
        self.assert_fails(run_host("--size", "16x16", "--frames", "2", work("Ω.zarvo")), 2,
                          "Ω (U+03A9)")
        self.assertFalse(os.path.exists(work("Ω.zarvo")))
        for name in ("O.zarvo", "e2.zarvo"):
            with open(work(name), "rb") as f:
                self.assertEqual(f.read(), b"keep", name)

    def test_default_plugin_beside_a_program_in_a_folder_named_in_japanese(self):
        # ソ, 表 and 能 end in the byte 0x5C, a backslash, in Shift_JIS.
        folder = work("ソ表能")
        os.makedirs(folder, exist_ok=True)
        program = self.copy_of(HOST, os.path.join("ソ表能", "zarvo-host.exe"))
        self.copy_of(PLUGIN, os.path.join("ソ表能", "zarvo.auo"))
        result = run_host("--about", program=program)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("zarvo 出力", result.stdout.decode("utf-8"))

    def test_plugin_paths_are_taken_as_they_are_written(self):
        folder = work("plugins")
        os.makedirs(folder, exist_ok=True)
        # A zarvo.auo here that is not an output plug-in: the relative name
        # must load it, not the one beside the program.
        self.copy_of(work("six.y4m"), os.path.join("plugins", "zarvo.auo"))
        cases = [
            # Named as the user typed it.
            (["--plugin", "./zarvo.auo", "--about"], "cannot load the plug-in ./zarvo.auo: not a 32-bit Windows DLL"),
            # Not the system's version.dll either.
            (["--plugin", "./version.dll", "--about"], "version.dll: file not found"),
            (["--plugin", "Z:\\no\\such\\zarvo.auo", "--about"], "cannot load the plug-in"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                self.assert_fails(run_host(*args, cwd=folder), 1, message)

    def test_about_a_plugin_without_texts(self):
        # It has no converter to name: only the processor's fact is said.
        result = run_host("--plugin", NULL_PLUGIN, "--about")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.decode(), "name:        (none)\nfile filter: (none)\nabout:       (none)\n"
                                                 "processor: MMX\n")
        result = run_host("--plugin", NULL_PLUGIN, "--version")
        self.assertNotIn("converter", result.stdout.decode())
        self.assertIn("converter: MMX block routine", run_host("--about").stdout.decode())

    def test_memory_that_runs_out_names_the_frame(self):
        # The pattern's own frame, or the one --pad pads it into.
        self.assert_fails(run_host("--size", "30000x30000", "--frames", "1", "NUL"), 1,
                          "not enough memory for a 30000x30000 frame (1800000000 bytes)")
        self.assert_fails(run_host("--pad", "--size", "16382x16382", "--frames", "1", "NUL"), 1,
                          "not enough memory for a 16384x16384 frame (536870912 bytes) to pad 16382x16382 into")

    def test_a_closed_reader_of_standard_output_is_named(self):
        # Its read end closed before a byte is written: every write fails.
        for args in (["--version"], ["--help"], ["--about"], ["--size", "16x16", "--frames", "1", "-"]):
            with self.subTest(args=args):
                read, write = os.pipe()
                os.close(read)
                try:
                    result = run_host(*args, stdout=os.fdopen(write, "wb", closefd=False))
                finally:
                    os.close(write)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn("standard output was closed by its reader", result.stderr.decode())
                self.assertNotIn("Invalid argument", result.stderr.decode())

    def test_sizes_too_large_for_the_process(self):
        for size in ("65536x65536", "46352x46352", "32768x32768"):
            with self.subTest(size=size):
                self.assert_fails(run_host("--size", size, "--frames", "1", "NUL"), 2,
                                  "no 32-bit process can hold")
        # Within what a process may hold, beyond what it gets: zarvo-host
        # or the plug-in says there is not enough memory.
        result = run_host("--size", "30000x30000", "--frames", "1", "NUL")
        stderr = result.stderr.decode("utf-8")
        self.assertEqual(result.returncode, 1, stderr)
        self.assertRegex(stderr, "not enough memory|メモリが足りません")

    def test_y4m_sizes_that_do_not_fit(self):
        cases = [(b"YUV4MPEG2 W4294967360 H240 C422\n", "W4294967360 is not a frame size"),
                 (b"YUV4MPEG2 W320 H240 C422 X" + b"a" * 5000 + b"\n", "header line longer than 4096 bytes")]
        for header, message in cases:
            with self.subTest(message=message):
                self.assert_fails(run_host("--input", "-", self.output, stdin=header), 1, message)
                self.assertFalse(os.path.exists(self.output))

    def test_failed_write_says_what_is_on_disk(self):
        # A file size limit stands in for a full disk: 8 frames and a half fit.
        frame = 64 * 32 * 3 // 2

        def limit_file_size():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (8 * frame + frame // 2,) * 2)

        result = run_host("--size", "64x32", "--frames", "20", self.output, preexec_fn=limit_file_size)
        stderr = result.stderr.decode()
        self.assertEqual(result.returncode, 1, stderr)
        self.assertIn("failed: 8 frames", stderr)
        self.assertIn(f"the file ends inside frame 8 ({frame // 2} of its {frame} bytes)", stderr)
        self.assertEqual(os.path.getsize(self.output), 8 * frame + frame // 2)

    def test_a_full_disk_is_named(self):
        # A file system of 64 KiB, full part way into a frame.
        disk = work("small-disk")
        os.makedirs(disk, exist_ok=True)
        if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", disk],
                          stderr=subprocess.DEVNULL).returncode != 0:
            self.skipTest("mounting a small file system needs root")
        self.addCleanup(subprocess.run, ["umount", disk])
        output = os.path.join(disk, "full.zarvo")
        frame = 64 * 32 * 3 // 2
        result = run_host("--size", "64x32", "--frames", "100", output)
        stderr = result.stderr.decode()
        self.assertEqual(result.returncode, 1, stderr)
        whole, rest = divmod(os.path.getsize(output), frame)
        self.assertIn(f"failed: {whole} frames", stderr)
        self.assertIn(f"the file ends inside frame {whole} ({rest} of its {frame} bytes)", stderr)
        self.assertIn(f"zarvo-host: cannot write {output}: disk full\n", stderr)

    def test_a_folder_as_input_is_named_a_folder(self):
        self.assert_fails(run_host("--input", WORK, self.output), 1, f"cannot read input {WORK}: it is a folder")

    def test_open_failures_are_explained(self):
        # Folders as the user spelled them, never as Wine maps them.
        cases = [(work("no-folder") + "/out.zarvo", "the folder " + work("no-folder") + " does not exist"),
                 ("no-folder/out.zarvo", "the folder no-folder does not exist"),
                 (WORK, "it is a folder")]
        for output, message in cases:
            with self.subTest(output=output):
                # The plug-in's box, the summary, zarvo-host's reason, the failure.
                self.assert_fails(run_host("--size", "16x16", "--frames", "1", output, cwd=WORK), 1, message, lines=4)
        self.assert_fails(run_host("--size", "16x16", "--frames", "1", "AUX.zarvo", cwd=WORK), 2,
                          "is the name of a device")
        self.assert_fails(run_host("--input", work("missing.y4m"), self.output), 1,
                          "cannot read input " + work("missing.y4m") + ": file not found")

    # ---- '-': standard output ----

    def test_dash_writes_the_frames_to_standard_output(self):
        file_export = run_host("--input", "-", "--quiet", self.output, stdin=self.six)
        self.assertEqual(file_export.returncode, 0, file_export.stderr)
        before = set(os.listdir(WORK))
        result = run_host("--input", "-", "--quiet", "-", stdin=self.six, cwd=WORK)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(self.output, "rb") as f:
            self.assertTrue(result.stdout == f.read(), "standard output differs from the file export")
        self.assertRegex(result.stderr.decode(), r"^320x240 yuv420p 25/1 \(ffmpeg -f rawvideo -pix_fmt yuv420p -s 320x240 "
                                                 r"-r 25/1 -i -\)\nexported to standard output: 6 frames ")
        self.assertEqual(set(os.listdir(WORK)), before, "no file made on the way to standard output")

    def test_dash_says_the_size_before_the_first_frame(self):
        # More than the pipe holds: were the size line printed at the end,
        # it would wait for a reader that waits for it.
        args = ["--size", "64x64", "--frames", "100", "--quiet", "-"]
        with Captured() as captured:
            process = start_host(*args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=captured.err)
            try:
                poll_until(lambda: b"64x64 yuv420p 25/1 (" in captured.read(captured.err), TIMEOUT,
                           "the size line before the frames")
            finally:
                got = process.stdout.read()
            self.assertEqual(wait_for(process, args), 0)
        self.assertEqual(len(got), 100 * 6144)

    def test_dash_ends_when_the_reader_goes_away(self):
        # The reader takes 1.5 frames and goes; the summary counts what
        # standard output took, which is at most a pipe's worth more.
        frame = 640 * 480 * 3 // 2
        args = ["--size", "640x480", "--frames", "100000", "--quiet", "-"]
        with Captured() as captured:
            process = start_host(*args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=captured.err)
            reader = process.stdout.fileno()
            capacity = pipe_capacity(reader)
            # Straight from the pipe, so that no buffer takes more.
            taken = 0
            while taken < frame + frame // 2:
                chunk = os.read(reader, frame + frame // 2 - taken)
                self.assertTrue(chunk, "standard output ended early")
                taken += len(chunk)
            process.stdout.close()
            self.assertEqual(wait_for(process, args, timeout=20), 1)
            stderr = captured.read(captured.err).decode("utf-8")
        self.assertIn(CAPTION + ": ファイルにデータを書き込めませんでした", stderr)
        self.assertIn("failed: 1 frames", stderr)
        said = int(re.search(r"standard output ends inside frame 1 \((\d+) of its 460800 bytes\)", stderr)[1])
        self.assertTrue(taken <= frame + said <= taken + capacity, f"took {taken}, pipe {capacity}: {stderr}")
        self.assertIn("standard output was closed by its reader", stderr)

    # ---- what zarvo-host refuses by name ----

    def test_paths_that_name_a_file_descriptor_are_refused(self):
        pattern = ["--size", "16x16", "--frames", "2"]
        cases = [
            (pattern + ["/dev/stdout"], "use - for standard output"),
            (pattern + ["/dev/stderr"], "use - for standard output"),
            (pattern + ["/dev/fd/1"], "use - for standard output"),
            (pattern + ["/proc/self/fd/1"], "use - for standard output"),
            (pattern + ["Z:\\dev\\stdout"], "use - for standard output"),
            (pattern + ["z:\\DEV\\.\\STDOUT"], "use - for standard output"),
            (pattern + ["/dev/./fd/../stdout"], "use - for standard output"),
            # Climbs from the run's own folder, at whatever depth it sits.
            (pattern + [os.path.relpath("/dev/fd/2", WORK)], "use - for standard output"),
            (pattern + ["stdout-link.zarvo"], "use - for standard output"),
            (pattern + ["fd-link.zarvo"], "use - for standard output"),
            (["--input", "stdin-link.y4m", "o.zarvo"], "use - for standard input"),
            (["--input", "/dev/stdin", "o.zarvo"], "use - for standard input"),
            (["--input", "Z:\\dev\\fd\\0", "o.zarvo"], "use - for standard input"),
        ]
        for link, target in (("stdout-link.zarvo", "/dev/stdout"), ("fd-link.zarvo", "/proc/self/fd/1"),
                             ("stdin-link.y4m", "/dev/stdin")):
            if os.path.lexists(work(link)):
                os.remove(work(link))
            os.symlink(target, work(link))
        for args, hint in cases:
            with self.subTest(args=args):
                result = run_host(*args, stdin=self.six, cwd=WORK)
                self.assert_fails(result, 2, "names a file descriptor")
                self.assertIn(hint, result.stderr.decode())
                self.assertEqual(result.stdout, b"")
        self.assertFalse(os.path.exists(work("o.zarvo")))
        # Devices that are the same whoever opens them still work; what is
        # discarded has nothing to read back.
        for discard in ("/dev/null", "NUL", "nul"):
            with self.subTest(output=discard):
                result = run_host("--size", "16x16", "--frames", "2", discard)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stderr.decode().splitlines(),
                                 [l for l in result.stderr.decode().splitlines() if l.startswith("exported ")])

    # ---- what each name really opens ----

    def test_standard_input_or_output_that_is_the_output_or_input_file(self):
        # The shell opens these files, not zarvo-host: the identity comes from
        # what standard input and output really are.
        victim = work("stdin-victim.y4m")
        os.makedirs(work("sub"), exist_ok=True)
        spellings = ["stdin-victim.y4m", "./stdin-victim.y4m", "sub/../stdin-victim.y4m", "STDIN-VICTIM.Y4M",
                     victim, "Z:" + victim.replace("/", "\\")]
        for output in spellings:
            with self.subTest(output=output):
                self.copy_of(work("six.y4m"), "stdin-victim.y4m")
                with open(victim, "rb") as clip:
                    self.assert_fails(run_host("--input", "-", output, stdin=clip, cwd=WORK), 2,
                                      "OUTPUT is the input file")
                with open(victim, "rb") as f:
                    self.assertTrue(f.read() == self.six, "the clip was touched")
        # Appending to the file being read.
        self.copy_of(work("six.y4m"), "stdin-victim.y4m")
        with open(victim, "ab") as tail:
            self.assert_fails(run_host("--input", victim, "-", stdout=tail), 2,
                              "OUTPUT is the input file: standard output")
        with open(victim, "rb") as f:
            self.assertTrue(f.read() == self.six, "the clip was appended to")
        # A pipe stays a pipe, and another file is another file.
        with open(work("six.y4m"), "rb") as clip, open(self.output, "wb") as out:
            self.assertEqual(run_host("--input", "-", "-", stdin=clip, stdout=out).returncode, 0)
        self.assertEqual(os.path.getsize(self.output), 6 * self.frame_bytes)

    def test_every_size_exports_with_either_pattern(self):
        # Narrow, tall and small frames clip the frame number away.
        for size, frames in (("16x160", 2), ("32x480", 12), ("48x1088", 12), ("256x4096", 3), ("64x480", 40),
                             ("16x16", 12)):
            for pattern in ("bars", "noise"):
                with self.subTest(size=size, pattern=pattern):
                    result = run_host("--pattern", pattern, "--size", size, "--frames", str(frames), "NUL")
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertIn(f"exported NUL: {frames} frames", result.stderr.decode())

    def test_fifos_wait_for_their_other_side(self):
        frames = 5
        args = ["--size", "64x32", "--frames", str(frames)]
        # OUTPUT a FIFO whose reader comes only once zarvo-host waits for it.
        fifo = fresh_fifo("late-reader.zarvo")
        with Captured() as captured:
            process = start_host(*args, fifo, stdin=subprocess.DEVNULL, stdout=captured.out, stderr=captured.err)
            poll_until(lambda: waiting_on_a_fifo(process) or process.poll() is not None, TIMEOUT,
                       "zarvo-host waiting for the FIFO's reader")
            with FifoReader(fifo) as pipe:
                got = pipe.read()
            self.assertEqual(wait_for(process, args), 0, captured.read(captured.err))
            self.assertIn(f"exported {fifo}: {frames} frames", captured.read(captured.err).decode())
        self.assertEqual(len(got), frames * 3072)
        # --input a FIFO, whichever side comes first.
        for host_first in (True, False):
            with self.subTest(host_first=host_first):
                fifo = fresh_fifo("input.y4m")
                with Captured() as captured:
                    if host_first:
                        process = start_host("--input", fifo, self.output, stdin=subprocess.DEVNULL,
                                             stdout=captured.out, stderr=captured.err)
                        poll_until(lambda: waiting_on_a_fifo(process) or process.poll() is not None, TIMEOUT,
                                   "zarvo-host waiting for the FIFO's writer")
                        # Without waiting: a zarvo-host that is not reading
                        # fails the open at once.
                        writer = os.open(fifo, os.O_WRONLY | os.O_NONBLOCK)
                        os.set_blocking(writer, True)
                        with open(writer, "wb") as stream:
                            stream.write(self.six)
                    else:
                        writer = subprocess.Popen(["dd", f"of={fifo}", "status=none"], stdin=subprocess.PIPE)
                        poll_until(lambda: waiting_on_a_fifo(writer), TIMEOUT, "the writer waiting for a reader")
                        process = start_host("--input", fifo, self.output, stdin=subprocess.DEVNULL,
                                             stdout=captured.out, stderr=captured.err)
                        writer.communicate(self.six, timeout=TIMEOUT)
                    self.assertEqual(wait_for(process, ["--input", fifo]), 0, captured.read(captured.err))
                self.assertEqual(os.path.getsize(self.output), 6 * self.frame_bytes)

    def test_names_that_would_open_another_file_than_the_one_named(self):
        # A current folder deeper than Windows programs take: Wine starts the
        # program in C:\windows, where a relative name would land.
        deep = os.path.join(WORK, *["deep-folder-" + "x" * 40] * 6)
        os.makedirs(deep, exist_ok=True)
        result = run_host("--size", "16x16", "--frames", "1", "deep.zarvo", cwd=deep)
        self.assert_fails(result, 2, "is too deep for Windows programs", lines=6)
        self.assertFalse(os.path.exists(os.path.join(deep, "deep.zarvo")))
        # A full path from there is what it says.
        self.assertEqual(run_host("--size", "16x16", "--frames", "1", self.output, cwd=deep).returncode, 0)
        self.assertEqual(os.path.getsize(self.output), 384)
        # A locale that cannot hold the name: Wine would make another.
        result = run_host("--size", "16x16", "--frames", "1", "café.zarvo", cwd=WORK, env={"LC_ALL": "C"})
        self.assert_fails(result, 2, "use a UTF-8 locale")
        self.assertEqual([n for n in os.listdir(WORK) if n.startswith("caf")], [])

    def test_windows_device_names_are_refused_before_anything_opens(self):
        names = ["CONIN$", "CONOUT$", "conout$", "CON:", "AUX:", "com1:", "sub/nul", "sub\\NUL.zarvo",
                 "CON.a.zarvo", "lpt9.y4m"]
        for name in names:
            with self.subTest(name=name):
                self.assert_fails(run_host("--size", "16x16", "--frames", "1", name, cwd=WORK), 2,
                                  "is the name of a device")
        self.assert_fails(run_host("--input", "CONIN$", self.output), 2, "is the name of a device")
        self.assertEqual(run_host("--size", "16x16", "--frames", "1", "NUL").returncode, 0)

    def test_plugin_is_exactly_the_file_named(self):
        folder = work("named-plugins")
        os.makedirs(folder, exist_ok=True)
        # zplug.dll, another plug-in, beside a missing zplug: the system
        # would add ".dll".
        self.copy_of(NULL_PLUGIN, os.path.join("named-plugins", "zplug.dll"))
        self.assert_fails(run_host("--plugin", "zplug", "--about", cwd=folder), 1,
                          "cannot load the plug-in zplug: file not found")
        # A name without a dot is loaded as it is, not zplug.dll.
        self.copy_of(PLUGIN, os.path.join("named-plugins", "zplug"))
        result = run_host("--plugin", "zplug", "--about", cwd=folder)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("zarvo 出力", result.stdout.decode())
        # A copy named as a system DLL: the system keeps its own.
        self.copy_of(PLUGIN, os.path.join("named-plugins", "version.dll"))
        self.assert_fails(run_host("--plugin", "version.dll", "--about", cwd=folder), 1,
                          "the system gave a module of its own by the name version.dll")

    def test_open_failures_say_what_the_system_said(self):
        with open(work("plain.y4m"), "wb") as f:
            f.write(self.six)
        long_name = work("n" * 300 + ".zarvo")
        cases = [
            (["--size", "16x16", "--frames", "1", work("plain.y4m") + "/x.zarvo"], 1, "a file is in the way"),
            (["--size", "16x16", "--frames", "1", long_name], 1, "the name is too long"),
            (["--input", work("nodir") + "/x.y4m", self.output], 1,
             "cannot read input " + work("nodir") + "/x.y4m: the folder "),
            (["--input", work("plain.y4m") + "/x.y4m", self.output], 1, "a file is in the way"),
        ]
        for args, status, message in cases:
            with self.subTest(args=args):
                self.assert_fails(run_host(*args), status, message)

    def test_a_plugin_that_crashes_ends_with_the_summary(self):
        result = run_host("--plugin", CRASHING_PLUGIN, "--size", "16x16", "--frames", "5", self.output)
        stderr = result.stderr.decode()
        self.assertEqual(result.returncode, 1, stderr)
        self.assertIn("failed: 2 frames", stderr)
        self.assertRegex(stderr, r"zarvo-host: the plug-in crashed: access violation \(exception 0xC0000005\) "
                                 r"at crashing_plugin\.auo\+0x[0-9A-F]+\n")
        self.assertNotIn("Unhandled", stderr)
        self.assertEqual(os.path.getsize(self.output), 2 * 384)

    def test_closed_and_full_standard_streams(self):
        def close_both():
            os.close(1)
            os.close(2)

        # Wine hands the closed descriptors to its own files; the status must
        # survive that.
        for args, status in ((["--bogus"], 2), (["--size", "1920x1080", "--frames", "1", "NUL"], 1),
                             (["--size", "16x16", "--frames", "1", "NUL"], 0)):
            with self.subTest(args=args):
                self.assertEqual(run_host(*args, preexec_fn=close_both).returncode, status)
        for args in (["--version"], ["--about"], ["--help"]):
            with self.subTest(args=args), open("/dev/full", "wb") as full:
                self.assert_fails(run_host(*args, stdout=full), 1, "cannot write standard output: disk full")

    # ---- the habits of the command line ----

    def test_help_version_and_option_forms(self):
        for flag in ("-h", "-?", "--help"):
            with self.subTest(flag=flag):
                result = run_host(flag)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertTrue(result.stdout.decode().startswith("usage: zarvo-host"))
                self.assertIn("An existing OUTPUT is replaced", result.stdout.decode())
        result = run_host("--version")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.decode("utf-8"), "zarvo-host 0.1.0\nzarvo 出力 ver. 0.1.0 by Trelvik\n"
                                                       "converter: MMX block routine\n")
        # --name=value, '--' before an OUTPUT that starts with '-', and an
        # existing OUTPUT replaced, not appended to.
        with open(work("-x"), "wb") as f:
            f.write(b"old" * 100000)
        result = run_host("--size=64x32", "--frames=2", "--pattern=noise", "--", "-x", cwd=WORK)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(os.path.getsize(work("-x")), 2 * 3072)


class EncoderPipelines(HostTestCase):
    """From a real clip to an encoder: YUV4MPEG2 out, the rate carried, sizes
    off 16 padded and cropped back, and the README's recipes as written."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.clip = work("clip1080.y4m")
        ffmpeg("-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30000/1001", "-frames:v", "4",
               "-pix_fmt", "yuv422p", "-f", "yuv4mpegpipe", cls.clip)
        with open(cls.clip, "rb") as f:
            cls.clip_bytes = f.read()
        cls.expected = libyuv_i420(y4m_as_yuy2(cls.clip_bytes, 1920, 1080), 1920, 1080)

    def y4m_frames(self, stream):
        """The header line and the frames of a YUV4MPEG2 4:2:0 stream."""
        header, body = stream.split(b"\n", 1)
        frames = body.split(b"FRAME\n")
        self.assertEqual(frames[0], b"", "the body starts with a FRAME line")
        return header.decode(), b"".join(frames[1:]), len(frames) - 1

    def probe(self, path, *args):
        result = subprocess.run(["ffprobe", "-v", "error", *args, "-count_frames", "-select_streams", "v:0",
                                 "-show_entries", "stream=width,height,r_frame_rate,nb_read_frames", "-of",
                                 "default=nw=1", path], capture_output=True, check=True)
        return dict(line.split("=", 1) for line in result.stdout.decode().split())

    def test_pad_and_y4m_give_the_clips_size_rate_and_conversion(self):
        for output in ("padded.y4m", "-"):
            with self.subTest(output=output):
                args = ["--input", self.clip, "--pad", "--quiet"] + (["--y4m", "-"] if output == "-" else [work(output)])
                result = run_host(*args)
                self.assertEqual(result.returncode, 0, result.stderr)
                # The count is of OUTPUT's frames, not of the padded ones.
                self.assertRegex(result.stderr.decode(), r"exported [^\n]*: 4 frames in ")
                self.assertNotIn(b"ends inside", result.stderr)
                if output == "-":
                    self.assertNotIn(b"yuv420p", result.stderr, "no size line before YUV4MPEG2's own header")
                else:
                    line = result.stderr.decode().splitlines()[-1]
                    self.assertTrue(line.startswith("1920x1080 yuv420p 30000/1001 YUV4MPEG2 (ffmpeg -i "), line)
                    self.assertEqual(shlex.split(line[line.index("(") + 1:-1]), ["ffmpeg", "-i", work(output)])
                stream = result.stdout if output == "-" else open(work(output), "rb").read()
                header, frames, count = self.y4m_frames(stream)
                self.assertEqual(header, "YUV4MPEG2 W1920 H1080 F30000:1001 Ip A1:1 C420mpeg2")
                self.assertEqual(count, 4)
                self.assertTrue(frames == self.expected, "the cropped frames are not the conversion of the clip")
        info = self.probe(work("padded.y4m"))
        self.assertEqual((info["width"], info["height"], info["r_frame_rate"], info["nb_read_frames"]),
                         ("1920", "1080", "30000/1001", "4"))
        # Raw, from the pattern, with --frames: 3 whole frames of 1920x1080.
        result = run_host("--size", "1920x1080", "--frames", "3", "--pad", "--quiet", work("padded.zarvo"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertRegex(result.stderr.decode(), r"^exported [^\n]*padded\.zarvo: 3 frames in ")
        self.assertNotIn(b"ends inside", result.stderr)
        self.assertEqual(os.path.getsize(work("padded.zarvo")), 3 * 1920 * 1080 * 3 // 2)

    def test_a_420_clip_comes_out_as_its_own_planes(self):
        # Each chroma row handed for both rows of its pair: the plug-in's
        # rounded mean gives it back, and the output is the source's 4:2:0
        # frames byte for byte, at the source's own chroma siting.
        ffmpeg("-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30000/1001", "-frames:v", "3",
               "-pix_fmt", "yuv420p", "-f", "yuv4mpegpipe", work("clip420.y4m"))
        with open(work("clip420.y4m"), "rb") as f:
            clip = f.read()
        header, planes, count = self.y4m_frames(clip)
        self.assertIn(" C420jpeg", header)
        for tag in ("C420jpeg", "C420mpeg2", "C420paldv", "C420"):
            with self.subTest(tag=tag):
                stream = clip.replace(b" C420jpeg", b" " + tag.encode(), 1)
                result = run_host("--input", "-", "--pad", "--y4m", "--quiet", "-", stdin=stream)
                self.assertEqual(result.returncode, 0, result.stderr)
                out_header, out_planes, out_count = self.y4m_frames(result.stdout)
                self.assertEqual(out_header, "YUV4MPEG2 W1920 H1080 F30000:1001 Ip A1:1 " + tag)
                self.assertEqual(out_count, 3)
                self.assertTrue(out_planes == planes, "the planes are not the source's")

    def test_raw_dash_is_read_with_what_the_size_line_says(self):
        result = run_host("--input", self.clip, "--pad", "--quiet", "-")
        self.assertEqual(result.returncode, 0, result.stderr)
        line = result.stderr.decode().splitlines()[0]
        self.assertEqual(line, "1920x1080 yuv420p 30000/1001 (ffmpeg -f rawvideo -pix_fmt yuv420p -s 1920x1080 "
                               "-r 30000/1001 -i -)")
        self.assertTrue(result.stdout == self.expected)
        with open(work("raw.yuv"), "wb") as f:
            f.write(result.stdout)
        # The command as the line gives it, its input the frames saved.
        command = line[line.index("(") + 1:-1].split()
        self.assertEqual(command[:1] + command[-2:], ["ffmpeg", "-i", "-"])
        ffmpeg(*command[1:-1], work("raw.yuv"), "-f", "yuv4mpegpipe", work("read-back.y4m"))
        info = self.probe(work("read-back.y4m"))
        self.assertEqual((info["width"], info["height"], info["r_frame_rate"], info["nb_read_frames"]),
                         ("1920", "1080", "30000/1001", "4"))

    def readable(self, stream):
        """Whether ffprobe and x264 both read the YUV4MPEG2 `stream`."""
        path = work("readable.y4m")
        with open(path, "wb") as f:
            f.write(stream)
        self.probe(path)
        subprocess.run(["x264", "--quiet", "--demuxer", "y4m", "-o", os.devnull, path], check=True,
                       capture_output=True, timeout=TIMEOUT)

    def test_the_input_header_is_carried_by_its_meaning(self):
        # (input header fields, OUTPUT's, the note on standard error)
        cases = [
            (b" It A10:11 ", "It A10:11", "note: the input is interlaced (It) 4:2:2: zarvo.auo averages the chroma"),
            # Mixed frames: readers refuse Im, so OUTPUT says unknown.
            (b" Im A1:1 ", "I? A1:1", "note: the input mixes progressive and interlaced frames (Im)"),
            (b" Ib A1:1 ", "Ib A1:1", "note: the input is interlaced (Ib) 4:2:2: zarvo.auo averages the chroma"),
            (b" Ip A0:0 ", "Ip A0:0", None),
            (b" I? ", "I? A0:0", None),
        ]
        for fields, expected, note in cases:
            with self.subTest(fields=fields):
                stream = re.sub(rb" Ip A1:1 ", fields, self.six, count=1)
                if fields == b" Im A1:1 ":
                    stream = stream.replace(b"FRAME\n", b"FRAME Itp?\n")
                result = run_host("--input", "-", "--y4m", "--quiet", "-", stdin=stream)
                self.assertEqual(result.returncode, 0, result.stderr)
                header = self.y4m_frames(result.stdout)[0]
                self.assertEqual(header, "YUV4MPEG2 W320 H240 F25:1 " + expected + " C420mpeg2")
                stderr = result.stderr.decode()
                if note:
                    self.assertIn(note, stderr)
                else:
                    self.assertNotIn("note:", stderr)
                self.readable(result.stdout)
        # A 4:2:0 interlaced source keeps each field's chroma: no note.
        source("testsrc2", "320x240", 2, "yuv420p", "yuv4mpegpipe", work("small420.y4m"))
        with open(work("small420.y4m"), "rb") as f:
            result = run_host("--input", "-", "--y4m", "--quiet", "-", stdin=f.read().replace(b" Ip ", b" It ", 1))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertNotIn("note:", result.stderr.decode())
        # The pattern: its own rate, progressive, square pixels.
        result = run_host("--size", "64x32", "--frames", "2", "--rate", "23.976", "--quiet", "--y4m", "-")
        self.assertEqual(self.y4m_frames(result.stdout)[0], "YUV4MPEG2 W64 H32 F24000:1001 Ip A1:1 C420mpeg2")
        self.readable(result.stdout)

    def test_pad_refuses_odd_sizes(self):
        for size in ("1919x1080", "1920x1081", "17x17"):
            with self.subTest(size=size):
                self.assert_fails(run_host("--pad", "--size", size, "--frames", "1", "NUL"), 2,
                                  f"--pad: {size} cannot be padded: 4:2:0 needs an even width and height")

    def test_timing_says_how_much_went_to_reading_frames(self):
        # Frames made in real time: the export waits on its input most of
        # the time, and says so; the converter is named beside it.
        ffmpeg_live = subprocess.Popen(["ffmpeg", "-nostdin", "-loglevel", "error", "-re", "-f", "lavfi", "-i",
                                        "testsrc2=size=320x240:rate=25", "-frames:v", "12", "-pix_fmt", "yuv420p",
                                        "-f", "yuv4mpegpipe", "-"], stdout=subprocess.PIPE)
        self.addCleanup(ffmpeg_live.wait)
        result = run_host("--input", "-", "--timing", "--quiet", "NUL", stdin=ffmpeg_live.stdout)
        ffmpeg_live.stdout.close()
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = result.stderr.decode().splitlines()
        self.assertTrue(lines[0].startswith("exported NUL: 12 frames"), lines)
        share = re.fullmatch(r"time outside the plug-in: ([0-9.]+) % \(drawing or reading frames\)", lines[1])
        self.assertTrue(share, lines)
        self.assertGreater(float(share.group(1)), 50.0)
        self.assertLessEqual(float(share.group(1)), 100.0)
        self.assertEqual(lines[2], "converter: MMX block routine")

    def test_progress_lines_into_a_log(self):
        args = ["--size", "1920x1088", "--frames", "3000", "NUL"]
        result = run_host("--progress", *args)
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = result.stderr.decode().splitlines()
        progress = [l for l in lines if l.startswith("progress: ")]
        self.assertTrue(progress, "a line at least once a second")
        for line in progress:
            self.assertRegex(line, r"^progress: \d+/3000 +\d+%  [0-9.]+ fps  \d+:\d\d left$")
        self.assertTrue(lines[-1].startswith("exported NUL: 3000 frames"))
        quiet = run_host("--progress", "--quiet", *args)
        self.assertNotIn(b"progress: ", quiet.stderr)

    def run_recipes(self, script, folder):
        """Commands as a readme gives them, with the test's own zarvo-host
        for 'wine zarvo-host.exe' (README.md) or 'zarvo-host.exe'
        (readme.txt), in `folder` beside clip.mp4."""
        host = " ".join(shlex.quote(word) for word in WINE + [HOST])
        script = re.sub(r"(wine )?zarvo-host\.exe", lambda m: host, script)
        os.makedirs(folder, exist_ok=True)
        shutil.copyfile(work("clip.mp4"), os.path.join(folder, "clip.mp4"))
        result = subprocess.run(["bash", "-e", "-o", "pipefail", "-c", script], cwd=folder, env=ENV,
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=TIMEOUT)
        self.assertEqual(result.returncode, 0, result.stderr.decode("utf-8", "replace")[-2000:])
        return result

    def decoded(self, path):
        return subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "yuv420p", "-"],
                              capture_output=True, check=True).stdout

    def assert_clip_made(self, path, frames, audio=True):
        info = self.probe(path)
        self.assertEqual((info["width"], info["height"], info["r_frame_rate"], info["nb_read_frames"]),
                         ("1920", "1080", "30000/1001", str(frames)), path)
        streams = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "stream=codec_type", "-of", "csv=p=0",
                                  path], capture_output=True, check=True).stdout.decode().split()
        self.assertEqual(streams, ["video", "audio"] if audio else ["video"], path)

    def test_readme_recipes(self):
        # A 1080p 29.97 4:2:0 clip with sound, as a camera or an editor gives it.
        ffmpeg("-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30000/1001", "-f", "lavfi", "-i",
               "sine=frequency=440:sample_rate=48000", "-t", "0.3", "-pix_fmt", "yuv420p", "-c:v", "libx264",
               "-preset", "ultrafast", "-c:a", "aac", "-shortest", work("clip.mp4"))
        frames = int(self.probe(work("clip.mp4"))["nb_read_frames"])
        ffmpeg("-i", work("clip.mp4"), "-c:v", "libx264", "-crf", "18", "-c:a", "copy", work("direct.mp4"))
        direct = self.decoded(work("direct.mp4"))
        here = os.path.dirname(os.path.abspath(__file__))
        with open(os.path.join(here, "..", "..", "README.md"), encoding="utf-8") as f:
            readme = f.read()
        section = readme[readme.index("### From a clip"):]
        block = section[section.index("```sh\n") + 6:section.index("\n```", section.index("```sh"))]
        with open(os.environ["ZARVO_README_TXT"], encoding="utf-8-sig") as f:
            readme_txt = f.read().replace("\r\n", "\n")
        def cmd_block(start):
            part = readme_txt[readme_txt.index(start):]
            lines = part.split("\n\n", 2)[1]
            return re.sub(r" \^\n *", " ", lines)
        english, japanese = cmd_block("From a clip ("), cmd_block("クリップから（")
        self.assertEqual(english, japanese, "both languages give the same commands")
        for name, script, zarvo in (("README.md", block, "clip.zarvo"), ("readme.txt", english, "c.zarvo")):
            with self.subTest(readme=name):
                folder = work("recipes-" + name)
                self.run_recipes(script, folder)
                # libx264 in ffmpeg: the clip's size, rate, frames and sound,
                # and its decoded frames those of a direct encode.
                self.assert_clip_made(os.path.join(folder, "out.mp4"), frames)
                self.assertTrue(self.decoded(os.path.join(folder, "out.mp4")) == direct,
                                "the pipeline's frames are not the direct encode's")
                # x264, through Matroska, and the sound added after.
                self.assert_clip_made(os.path.join(folder, "out-x264.mp4"), frames)
                # Raw frames, read back with what the closing line gave.
                self.assertEqual(os.path.getsize(os.path.join(folder, zarvo)), frames * 1920 * 1080 * 3 // 2)
                self.assert_clip_made(os.path.join(folder, "from-zarvo.mp4"), frames, audio=False)


    def test_readme_lines_that_read_a_host_export_back(self):
        # A .zarvo as the host would export it, 1920x1088 at 30 fps, read back
        # by the lines both readmes give for it.
        folder = work("host-export")
        os.makedirs(folder, exist_ok=True)
        result = run_host("--size", "1920x1088", "--rate", "30", "--frames", "5", "--quiet",
                          os.path.join(folder, "clip.zarvo"))
        self.assertEqual(result.returncode, 0, result.stderr)
        here = os.path.dirname(os.path.abspath(__file__))
        with open(os.path.join(here, "..", "..", "README.md"), encoding="utf-8") as f:
            readme = f.read()
        section = readme[readme.index("Encode it / エンコード:"):]
        opening = section.index("```sh\n") + 6
        block = section[opening:section.index("\n```", opening)]
        self.assertIn("clip.zarvo", block)
        with open(os.environ["ZARVO_README_TXT"], encoding="utf-8-sig") as f:
            readme_txt = f.read().replace("\r\n", "\n")
        start = readme_txt.index("* Reading a .zarvo back")
        lines = readme_txt[start:].split("\n\n", 3)[2]
        txt_block = re.sub(r" \^\n *", " ", lines)
        self.assertIn("clip.zarvo", txt_block)
        for name, script in (("README.md", block), ("readme.txt", txt_block)):
            with self.subTest(readme=name):
                for made in ("clip-x264.mp4", "clip.mkv"):
                    if os.path.exists(os.path.join(folder, made)):
                        os.remove(os.path.join(folder, made))
                run = subprocess.run(["bash", "-e", "-c", script], cwd=folder, env=ENV, stdin=subprocess.DEVNULL,
                                     capture_output=True, timeout=TIMEOUT)
                self.assertEqual(run.returncode, 0, run.stderr.decode("utf-8", "replace")[-1500:])
                info = self.probe(os.path.join(folder, "clip-x264.mp4"))
                self.assertEqual((info["width"], info["height"], info["r_frame_rate"], info["nb_read_frames"]),
                                 ("1920", "1088", "30/1", "5"))
                if name == "README.md":
                    info = self.probe(os.path.join(folder, "clip.mkv"))
                    self.assertEqual((info["width"], info["height"], info["nb_read_frames"]), ("1920", "1088", "5"))


class Interrupts(HostTestCase):
    """Ctrl-C before, during and in a stalled export."""

    def test_ctrl_c_while_waiting_for_input_keeps_the_whole_frames(self):
        # Frames come, then the input stalls, part of the next one sent or
        # not: every frame that has arrived is on OUTPUT while zarvo-host
        # waits for more, and one Ctrl-C keeps them.
        frame = len(b"FRAME\n") + 2 * 320 * 240
        header = len(self.six) - 6 * frame
        args = ["--input", "-", self.output]
        for whole, part in ((1, 0), (2, frame // 2), (3, 0)):
            with self.subTest(frames=whole, part=part), Captured() as captured:
                if os.path.exists(self.output):
                    os.remove(self.output)
                process = start_host(*args, stdin=subprocess.PIPE, stdout=captured.out, stderr=captured.err)
                self.addCleanup(process.stdin.close)
                process.stdin.write(self.six[:header + whole * frame + part])
                process.stdin.flush()
                poll_until(lambda: os.path.exists(self.output) and
                           os.path.getsize(self.output) >= whole * self.frame_bytes,
                           TIMEOUT, f"{whole} frames written")
                process.send_signal(signal.SIGINT)
                # One Ctrl-C ends it, with the input still open.
                self.assertEqual(wait_for(process, args, timeout=10), 130)
                stderr = captured.read(captured.err).decode()
                self.assertEqual(os.path.getsize(self.output), whole * self.frame_bytes)
                self.assertIn(f"interrupted: {whole} frames", stderr)
                self.assertNotIn("waiting for the current write", stderr)

    def test_ctrl_c_stops_the_plugin_through_abort_requested(self):
        # The plug-in writes into a pipe that is read slowly, so that it is
        # mid-export when the signal comes.
        fifo = fresh_fifo("fifo.zarvo")
        args = ["--size", "64x32", "--frames", "1000000", fifo]
        with Captured() as captured:
            process = start_host(*args, stdin=subprocess.DEVNULL, stdout=captured.out, stderr=captured.err)
            with FifoReader(fifo) as pipe:
                got = pipe.read(10 * 3072)
                process.send_signal(signal.SIGINT)
                got += pipe.read()
            self.assertEqual(wait_for(process, args), 130)
            stderr = captured.read(captured.err).decode()
        self.assertEqual(len(got) % 3072, 0, "whole frames only")
        self.assertLess(len(got), 1000 * 3072)
        self.assertIn(f"interrupted: {len(got) // 3072} frames", stderr)

    def test_ctrl_c_while_the_header_is_awaited(self):
        args = ["--input", "-", self.output]
        with Captured() as captured:
            process = start_host(*args, stdin=subprocess.PIPE, stdout=captured.out, stderr=captured.err)
            self.addCleanup(process.stdin.close)
            # Half a header line: once zarvo-host has taken it from the pipe,
            # it is waiting for the rest, which never comes.
            process.stdin.write(b"YUV4MPEG2 W64")
            process.stdin.flush()
            poll_until(lambda: bytes_waiting(process.stdin.fileno()) == 0, TIMEOUT,
                       "zarvo-host reading its input")
            process.send_signal(signal.SIGINT)
            self.assertEqual(wait_for(process, args, timeout=20), 130)
            self.assertIn(b"interrupted", captured.read(captured.err))
        self.assertFalse(os.path.exists(self.output))

    def test_second_ctrl_c_ends_a_blocked_export(self):
        # This FIFO is held open and never read: the plug-in blocks once it
        # is full. Frames of whole pages fill it to the last byte.
        fifo = fresh_fifo("stalled.zarvo")
        args = ["--size", "128x64", "--frames", "1000", fifo]
        held = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
        self.addCleanup(os.close, held)
        with Captured() as captured:
            process = start_host(*args, stdin=subprocess.DEVNULL, stdout=captured.out, stderr=captured.err)
            poll_until(lambda: bytes_waiting(held) == pipe_capacity(held), TIMEOUT, "the export filling the FIFO")
            process.send_signal(signal.SIGINT)
            poll_until(lambda: b"press Ctrl-C again" in captured.read(captured.err), 10,
                       "the message about the pending write")
            self.assertIn(b"interrupted: waiting for the current write; press Ctrl-C again to quit now",
                          captured.read(captured.err))
            process.send_signal(signal.SIGINT)
            self.assertEqual(wait_for(process, args, timeout=10), 130)

    def test_ctrl_c_that_ends_the_reader_too_is_an_interrupt(self):
        # Ctrl-C at a terminal reaches every program of the pipeline, and the
        # reader often goes first: the write that fails for it must not turn
        # the interrupt into a failure, nor add a summary. The order is made
        # so: the export blocked on a full pipe, its reader closed, then the
        # signal.
        args = ["--size", "640x480", "--frames", "100000", "--quiet", "-"]
        for attempt in range(3):
            with self.subTest(attempt=attempt), Captured() as captured:
                process = start_host(*args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=captured.err,
                                     start_new_session=True)
                reader = process.stdout.fileno()
                poll_until(lambda: bytes_waiting(reader) == pipe_capacity(reader), TIMEOUT,
                           "the export filling standard output's pipe")
                process.stdout.close()
                os.killpg(process.pid, signal.SIGINT)
                self.assertEqual(wait_for(process, args), 130, captured.read(captured.err))
                stderr = captured.read(captured.err).decode()
                self.assertEqual(len(re.findall(r"^(interrupted|failed|exported)", stderr, re.M)), 1, stderr)
                self.assertIn("interrupted: ", stderr)

    def test_sigquit_is_wines_to_answer(self):
        # Wine ends the program at once on SIGQUIT, with status 0, before
        # zarvo-host can say a word: the README says so, and this holds what
        # happens, so that a change shows.
        frame = 640 * 480 * 3 // 2
        args = ["--size", "640x480", "--frames", "100000", "--quiet", self.output]
        with Captured() as captured:
            process = start_host(*args, stdin=subprocess.DEVNULL, stdout=captured.out, stderr=captured.err)
            poll_until(lambda: os.path.exists(self.output) and os.path.getsize(self.output) > 4 * frame, TIMEOUT,
                       "frames written")
            process.send_signal(signal.SIGQUIT)
            self.assertEqual(wait_for(process, args), 0)
            self.assertNotIn(b"frames in", captured.read(captured.err))

if __name__ == "__main__":
    unittest.main()
