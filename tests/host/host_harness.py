"""What every end-to-end test of zarvo-host shares: the real zarvo-host.exe
and zarvo.auo run under Wine, their output captured through files, every
wait bounded and named, terminals, FIFOs, inputs that ffmpeg makes, and
the readmes' blocks of commands. Each test_*.py beside it is run by ctest
as a program of its own; the environment names the programs:
  ZARVO_WINE_RUN  the command that runs a Windows program (words split by '|')
  ZARVO_HOST         zarvo-host.exe
  ZARVO_PLUGIN       zarvo.auo
  ZARVO_NULL_PLUGIN  a plug-in whose table holds no texts
  ZARVO_CRASHING_PLUGIN  a plug-in that faults after two frames
  ZARVO_WORK         a folder in which each run makes one of its own for its
                     inputs and outputs, removed when the run ends
  ZARVO_README_TXT   readme.txt as the package holds it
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
import sys
import termios
import tempfile
import time
import unittest

WINE = os.environ["ZARVO_WINE_RUN"].split("|")
HOST = os.environ["ZARVO_HOST"]
PLUGIN = os.environ["ZARVO_PLUGIN"]
NULL_PLUGIN = os.environ["ZARVO_NULL_PLUGIN"]
CRASHING_PLUGIN = os.environ["ZARVO_CRASHING_PLUGIN"]
# This run's folder: one program a test file, so made once, on import.
os.makedirs(os.environ["ZARVO_WORK"], exist_ok=True)
WORK = tempfile.mkdtemp(prefix="run-", dir=os.environ["ZARVO_WORK"])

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


# What Wine says, and all it says, when it could not start a program at all:
# seen on a machine loaded past its processors, never of zarvo-host's doing.
WINE_DID_NOT_START = b"Application could not be started, or no application associated with the specified file."


def run_host(*args, stdin=None, stdout=None, timeout=TIMEOUT, cwd=None, program=None, preexec_fn=None, env=None):
    """Runs zarvo-host (or `program`) to the end. `stdin`: bytes fed through a
    pipe, an open file, or None; `stdout`: an open file to write to instead of
    the captured output; `env`: variables added to ENV. A start that Wine
    itself failed, before zarvo-host ran, is tried once more, and said so on
    the test's standard error."""
    result = run_host_once(*args, stdin=stdin, stdout=stdout, timeout=timeout, cwd=cwd, program=program,
                           preexec_fn=preexec_fn, env=env)
    if WINE_DID_NOT_START in result.stdout + result.stderr and (isinstance(stdin, bytes) or stdin is None):
        print(f"note: Wine did not start {describe(args)}; once more", file=sys.stderr)
        result = run_host_once(*args, stdin=stdin, stdout=stdout, timeout=timeout, cwd=cwd, program=program,
                               preexec_fn=preexec_fn, env=env)
    return result


def run_host_once(*args, stdin=None, stdout=None, timeout=TIMEOUT, cwd=None, program=None, preexec_fn=None,
                  env=None):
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


def frames_text(count):
    """"1 frame", "6 frames", as zarvo-host counts them."""
    return f"{count} frame" if count == 1 else f"{count} frames"


# What a command zarvo-host prints runs in: the user's environment, with the
# Wine prefix of these tests for the 'wine' that it names.
SHELL_ENV = dict(ENV, WINEPREFIX=WINE[1], WINEARCH="win32", WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")


def run_printed(line, cwd=None, timeout=TIMEOUT):
    """Runs `line`, a command zarvo-host printed, as printed, in sh; its
    output through files, as for every Wine program."""
    with Captured() as captured:
        process = subprocess.Popen(["sh", "-c", line], cwd=cwd or WORK, env=SHELL_ENV, stdin=subprocess.DEVNULL,
                                   stdout=captured.out, stderr=captured.err)
        status = wait_for(process, ["(printed)", line], timeout)
        return Result(status, captured.read(captured.out), captured.read(captured.err))


def printed_command(stderr, after):
    """The command in `stderr` that follows the words `after`, to the end of
    its line, or inside the parentheses that end the line."""
    text = stderr.decode("utf-8") if isinstance(stderr, bytes) else stderr
    line = text[text.index(after) + len(after):].split("\n", 1)[0]
    return line[:-1] if after.endswith("(") else line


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


SOURCE_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


# The documents whose blocks of commands the tests run as written.
DOCUMENTS = ["README.md", "docs/guide.md", "docs/zarvo-host.md", "docs/developing.md", "docs/performance.md"]


def readme_md_block(heading):
    """The first ```sh block after `heading` in whichever of DOCUMENTS holds
    it, as it stands; one inside a list item loses the item's indent."""
    for name in DOCUMENTS:
        with open(os.path.join(SOURCE_DIR, name), encoding="utf-8") as f:
            readme = f.read()
        if heading in readme:
            break
    section = readme[readme.index(heading):]
    opening = section.index("```sh\n")
    indent = opening - section.rindex("\n", 0, opening) - 1
    lines = section[opening:].split("\n")[1:]
    block = lines[:[line.strip() for line in lines].index("```")]
    return "\n".join(line[indent:] for line in block)


def readme_txt_block(start, paragraph=1):
    """The commands of readme.txt (as packed: CRLF, a BOM) in the paragraph
    `paragraph` after the one that starts with `start`, each line that cmd
    continues with ' ^' joined to the next."""
    with open(os.environ["ZARVO_README_TXT"], encoding="utf-8-sig") as f:
        readme_txt = f.read().replace("\r\n", "\n")
    part = readme_txt[readme_txt.index(start):]
    return re.sub(r" \^\n *", " ", part.split("\n\n", paragraph + 1)[paragraph])


def setUpModule():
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

    def y4m_frames(self, stream):
        """The header line and the frames of a YUV4MPEG2 4:2:0 stream."""
        header, body = stream.split(b"\n", 1)
        frames = body.split(b"FRAME\n")
        self.assertEqual(frames[0], b"", "the body starts with a FRAME line")
        return header.decode(), b"".join(frames[1:]), len(frames) - 1

    def probe(self, path, *args):
        result = subprocess.run(["ffprobe", "-v", "error", *args, "-count_frames", "-select_streams", "v:0",
                                 "-show_entries",
                                 "stream=width,height,r_frame_rate,nb_read_frames,color_range,sample_aspect_ratio",
                                 "-of", "default=nw=1", path], capture_output=True, check=True)
        return dict(line.split("=", 1) for line in result.stdout.decode().split())

    def assert_reads_back(self, line, size, frames, cwd=None):
        """Runs the read-back command of `line`, the last line zarvo-host
        printed, as printed, and checks that ffmpeg reads `frames` frames of
        `size` from it."""
        command = printed_command(line, " (")
        result = run_printed(command + " -f framemd5 -", cwd=cwd)
        self.assertEqual(result.returncode, 0, f"{command}: {result.stderr.decode('utf-8', 'replace')[-800:]}")
        text = result.stdout.decode()
        self.assertIn(f"#dimensions 0: {size}", text, command)
        self.assertEqual(sum(1 for row in text.splitlines() if row.startswith("0,")), frames, command)
