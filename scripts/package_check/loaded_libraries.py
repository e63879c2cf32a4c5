"""The shared libraries the build's executables and shared libraries load, as `ldd` resolves them."""
import os
import subprocess
from concurrent.futures import ThreadPoolExecutor

from .need import Need, outside

SKIPPED_DIRS = {"CMakeFiles", ".git"}
LOADABLE = (2, 3)    # ELF e_type: an executable, or a shared object (PIE executables are these too)


def loadable_files(build):
    found = []
    for folder, dirs, files in os.walk(build):
        dirs[:] = sorted(d for d in dirs if d not in SKIPPED_DIRS)
        for name in sorted(files):
            path = os.path.join(folder, name)
            try:
                if os.path.islink(path) or not os.path.isfile(path):
                    continue
                with open(path, "rb") as f:
                    head = f.read(18)
            except OSError:    # a test running meanwhile removed it
                continue
            elf_type = int.from_bytes(head[16:18], "little") if len(head) == 18 else 0
            if head[:4] == b"\x7fELF" and elf_type in LOADABLE:
                found.append(path)
    return found


def ldd(paths):
    """{binary: [(soname, resolved path or None)]} for a batch of binaries."""
    done = subprocess.run(["ldd", *paths], capture_output=True, text=True)
    result, current = {p: [] for p in paths}, paths[0] if len(paths) == 1 else None
    for line in done.stdout.splitlines():
        if not line.startswith(("\t", " ")):
            current = line.rstrip(":") if line.rstrip(":") in result else current
            continue
        if current is None:
            continue
        entry = line.strip()
        if "=>" in entry:
            soname, target = (s.strip() for s in entry.split("=>", 1))
            target = target.rsplit(" (", 1)[0].strip()
            result[current].append((soname, None if target == "not found" else target))
        elif entry.startswith("/"):
            target = entry.rsplit(" (", 1)[0].strip()
            result[current].append((os.path.basename(target), target))
    return result


def library_needs(build, source):
    """(needs, [(binary, soname)] the loader could not find)."""
    binaries = loadable_files(build)
    batches = [binaries[i:i + 16] for i in range(0, len(binaries), 16)]
    with ThreadPoolExecutor(max_workers=min(8, os.cpu_count() or 1)) as pool:
        listings = list(pool.map(ldd, batches))
    needs, unresolved = {}, []
    for listing in listings:
        for binary, libraries in sorted(listing.items()):
            user = f"loaded by {os.path.relpath(binary, build)}"
            for soname, target in libraries:
                if target is None:
                    unresolved.append((os.path.relpath(binary, build), soname))
                    continue
                path = os.path.normpath(target)
                if outside(path, build, source) and path not in needs:
                    needs[path] = Need("shared library", path, path, user)
    return list(needs.values()), unresolved, len(binaries)
