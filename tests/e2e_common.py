"""What the end-to-end tests expect to see, computed from the picture file alone: the preview's
greys by the bilinear rule, the outline's corners, and screenshots read as pixels."""
import math
import os
import shlex
import signal
import struct
import subprocess
import time

RED, WHITE = (255, 0, 0), (255, 255, 255)


def start_xvfb(scale=1):
    """A virtual X server on the first free display number from a spread-out start."""
    for number in range(100 + os.getpid() % 400, 1000):
        if os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}"):
            continue
        server = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", f"{int(1024 * scale)}x{int(768 * scale)}x24",
                                   "-nolisten", "tcp"],
                                  stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{number}"):
                return server, str(number)
            if server.poll() is not None:
                break
            time.sleep(0.05)
        server.kill()
        server.wait()
    raise RuntimeError("no display number free for Xvfb")


def end_program(program, sig=signal.SIGTERM, seconds=20):
    """Ends the program as the session would (SIGTERM unless told); its exit status, or a note
    that it had to be killed."""
    if program.poll() is None:
        program.send_signal(sig)
    try:
        return program.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        program.kill()
        program.wait()
        return f"none: still running {seconds} s after {sig.name}, killed"


def program_command(path, *arguments):
    """The program's command line, behind the emulator that a cross build runs it in (AFFINE_EMULATOR)."""
    return [*shlex.split(os.environ.get("AFFINE_EMULATOR", "")), path, *arguments]


class Picture:
    """An uncompressed 8-bit BMP file, rows top first."""

    def __init__(self, path):
        data = open(path, "rb").read()
        offset, = struct.unpack_from("<I", data, 10)
        self.width, self.height = struct.unpack_from("<ii", data, 18)
        w, h = self.width, self.height
        self.rows = [data[offset + (h - 1 - y) * w: offset + (h - y) * w] for y in range(h)]

    def expected_preview(self, move_x, move_y, degrees, tenths):
        """The preview as grey levels on screen, by the bilinear rule in double precision."""
        angle, scale = degrees * math.pi / 180, tenths / 10
        c, s = math.cos(angle), math.sin(angle)
        W, H, P = self.width, self.height, self.rows
        out = {}
        for row in range(64):
            for col in range(64):
                dx, dy = col - 32, row - 32
                px = 32 + scale * (c * dx - s * dy) + move_x
                py = 32 + scale * (s * dx + c * dy) + move_y
                ix, iy = int(px), int(py)  # toward zero
                if not (0 <= ix < W and 0 <= iy < H):
                    out[col, row] = 255
                    continue
                fx, fy = px - ix, py - iy
                a = P[iy][ix]
                b = P[iy][ix + 1] if ix < W - 1 else a
                cc = P[iy + 1][ix] if iy < H - 1 else a
                d = P[iy + 1][ix + 1] if ix < W - 1 and iy < H - 1 else cc
                upper = (1 - fx) * a + fx * b
                lower = (1 - fx) * cc + fx * d
                stored = round(255 - ((1 - fy) * upper + fy * lower)) & 0xFF
                out[col, row] = 255 - stored
        return out


def outline_corners(move_x, move_y, degrees, tenths):
    angle, scale = degrees * math.pi / 180, tenths / 10
    c, s = math.cos(angle), math.sin(angle)
    return [(int(32 + scale * (c * (x - 32) - s * (y - 32)) + move_x),
             int(32 + scale * (s * (x - 32) + c * (y - 32)) + move_y))
            for x, y in ((0, 0), (0, 64), (64, 64), (64, 0))]


class Screenshot:
    """A PNG screenshot as RGB bytes."""

    def __init__(self, path):
        ppm = subprocess.run(["convert", path, "ppm:-"], check=True, capture_output=True, timeout=30).stdout
        magic, size, depth, self.body = ppm.split(b"\n", 3)
        self.width, self.height = map(int, size.split())

    def pixel(self, x, y):
        at = (y * self.width + x) * 3
        return tuple(self.body[at:at + 3])

    def find_block(self, greys, block):
        """The top-left corner of a square of greys (rows of values), each shown as a block x block
        square of exactly its grey; None where the screenshot has no such square."""
        lines = [b"".join(bytes((g, g, g)) * block for g in row) for row in greys for _ in range(block)]
        start = 0
        while (at := self.body.find(lines[0], start)) >= 0:
            y, x = divmod(at // 3, self.width)
            if at % 3 == 0 and x + len(lines[0]) // 3 <= self.width and all(
                    self.body[((y + j) * self.width + x) * 3:][:len(line)] == line
                    for j, line in enumerate(lines)):
                return x, y
            start = at + 1
        return None


def verdict(name, errors):
    """Prints the errors and the closing line CTest's log is read by; returns the exit code."""
    for error in errors:
        print(error)
    print(f"{name}: " + ("1 passed, 0 failed" if not errors else "0 passed, 1 failed"))
    return 0 if not errors else 1
