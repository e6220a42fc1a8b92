"""The release package, as a Windows user gets it. Builds the ZIP with cpack
and holds: its files; readme.txt's byte-order mark, line ends, and that it
decodes to the install steps README.md gives and to this version; both
version records, and --version beside them; both import lists against their
pins; the module byte for byte the released one; and the readme's
zarvo-host lines run under Wine's cmd as written.

  check_package.py BUILD_DIR RELEASED_DIR NAME VERSION SOURCE_DIR WINE_RUN
WINE_RUN: the command that runs a Windows program, its words split by '|'.
"""
import os
import re
import unicodedata
import shutil
import subprocess
import sys
import zipfile

import pefile

build, released, name, version, source, wine_run = sys.argv[1:7]
WINE = wine_run.split("|")
TIMEOUT = 120
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def pinned(path):
    with open(path, encoding="utf-8") as f:
        return {line.strip() for line in f if line.strip() and not line.startswith("#")}


def imports(path):
    pe = pefile.PE(path)
    return {f"{entry.dll.decode()}!{i.name.decode()}" for entry in pe.DIRECTORY_ENTRY_IMPORT for i in entry.imports
            if i.name is not None}


def version_strings(path):
    pe = pefile.PE(path)
    strings = {}
    for info in getattr(pe, "FileInfo", []):
        for entry in info:
            for table in getattr(entry, "StringTable", []):
                strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    return strings


def readme_steps(readme_md):
    """The install steps and the size rule of README.md, as plain text
    without its white space: readme.txt wraps them at 80 columns."""
    lines = []
    with open(readme_md, encoding="utf-8") as f:
        text = f.read()
    install = text[text.index("## Installing the plug-in"):text.index("## What a `.zarvo` file holds")]
    for line in install.splitlines():
        if re.match(r"^[123]\. ", line) or line.startswith("幅と高さはどちらも 16 の倍数"):
            lines.append(re.sub(r"\s", "", line.replace("`", "")))
    return lines


def columns(line):
    """How wide Notepad shows `line`: East Asian wide characters take two."""
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in line)


subprocess.run(["cpack", "-G", "ZIP"], cwd=build, check=True, stdout=subprocess.DEVNULL)
zip_path = os.path.join(build, name + ".zip")
with zipfile.ZipFile(zip_path) as z:
    listing = {info.filename: info.file_size for info in z.infolist() if not info.is_dir()}
    for entry, size in sorted(listing.items()):
        print(f"{size:>10}  {entry}")
    expected = {f"{name}/{f}" for f in ("zarvo.auo", "zarvo-host.exe", "readme.txt", "LICENSE.txt")}
    check(set(listing) == expected, f"the ZIP holds {sorted(listing)}, not {sorted(expected)}")
    unpacked = os.path.join(build, "package-check")
    shutil.rmtree(unpacked, ignore_errors=True)
    z.extractall(unpacked)
folder = os.path.join(unpacked, name)

with open(os.path.join(folder, "zarvo.auo"), "rb") as a, open(os.path.join(released, "zarvo.auo"), "rb") as b:
    check(a.read() == b.read(), "zarvo.auo in the package is not the released module")

with open(os.path.join(folder, "readme.txt"), "rb") as f:
    raw = f.read()
check(raw.startswith(b"\xef\xbb\xbf"), "readme.txt has no UTF-8 byte-order mark")
check(b"\n" not in raw.replace(b"\r\n", b""), "readme.txt has a line end that is not CRLF")
text = raw.decode("utf-8-sig")
lines = text.split("\r\n")
print("\n".join(lines[:6]))
check(lines[0].startswith(f"zarvo {version} — "), f"readme.txt's title does not give the version: {lines[0]!r}")
check(f"zarvo {version}。" in text and f"zarvo {version}. The licence" in text and "@PROJECT_VERSION@" not in text,
      "readme.txt's version section does not give the version in both languages")
check(text.index("インストール") < text.index("Installing"), "readme.txt is not Japanese first")
bare = re.sub(r"\s", "", text)
for step in readme_steps(os.path.join(source, "README.md")):
    check(step in bare, f"README.md's line {step!r} is not in readme.txt")
for line in lines:
    check(columns(line) <= 80, f"readme.txt's line is {columns(line)} columns wide: {line!r}")
check("LICENSE.txt" in text, "readme.txt does not name LICENSE.txt")

with open(os.path.join(folder, "LICENSE.txt"), "rb") as f:
    licence = f.read()
with open(os.path.join(source, "LICENSE"), "rb") as f:
    check(licence == f.read().replace(b"\n", b"\r\n"), "LICENSE.txt is not LICENSE with CRLF line ends")

for program, pin in (("zarvo.auo", "zarvo.auo.imports"), ("zarvo-host.exe", "zarvo-host.exe.imports")):
    got, want = imports(os.path.join(folder, program)), pinned(os.path.join(source, "tests", "pins", pin))
    check(got == want, f"{program} imports not pinned: {sorted(got - want)}; pinned, not imported: {sorted(want - got)}")

descriptions = set()
for program in ("zarvo.auo", "zarvo-host.exe"):
    strings = version_strings(os.path.join(folder, program))
    print(program, strings)
    check(strings.get("ProductVersion") == version, f"{program}'s ProductVersion is not {version}")
    check(strings.get("FileVersion") == version + ".0", f"{program}'s FileVersion is not {version}.0")
    check(strings.get("OriginalFilename") == program, f"{program}'s OriginalFilename")
    descriptions.add(strings.get("FileDescription"))
check(len(descriptions) == 2 and None not in descriptions, "each program has a description of its own")


def run_in_cmd(command_line):
    result = subprocess.run(WINE + ["cmd", "/c", command_line], cwd=folder, capture_output=True, timeout=TIMEOUT,
                            env=dict(os.environ, LC_ALL="C.UTF-8"))
    return result


result = run_in_cmd("zarvo-host.exe --version")
check(result.returncode == 0 and result.stdout.decode().startswith(f"zarvo-host {version}\n"),
      f"--version says {result.stdout[:40]!r}, not zarvo-host {version}")

# The readme's cmd lines that need nothing but the package; those given a
# clip run in the end-to-end suite, beside the clip.
commands = sorted({line.strip() for line in lines
                   if line.startswith("  zarvo-host.exe ") and "--input" not in line and "--probe" not in line})
check(len(commands) >= 3, "readme.txt shows zarvo-host in cmd")
for command in commands:
    result = run_in_cmd(command)
    print(f"cmd /c {command}: exit {result.returncode}")
    check(result.returncode == 0, f"{command!r} under cmd: exit {result.returncode}: {result.stderr.decode()[-300:]}")

shutil.rmtree(unpacked, ignore_errors=True)
for failure in failures:
    print("FAILED:", failure)
sys.exit(1 if failures else 0)
