#!/usr/bin/env python3
"""Writes the release archive so that the same files always give the same bytes:

    make_zip.py ARCHIVE TOP-FOLDER EPOCH NAME=FILE...

Each FILE goes in as TOP-FOLDER/NAME, in the order given, dated EPOCH (seconds
since 1970, as UTC), as an ordinary file anyone may read (rw-r--r--): nothing of
the time, time zone, user or umask of the build gets in.
"""
import sys
import time
import zipfile

EARLIEST = 315532800    # 1980-01-01: a zip entry holds no earlier time


def main(argv):
    if len(argv) < 4:
        sys.exit(__doc__)
    archive, top, epoch, *entries = argv[1:]
    when = time.gmtime(max(int(epoch), EARLIEST))[:6]
    with zipfile.ZipFile(archive, "w") as out:
        for entry in entries:
            name, path = entry.split("=", 1)
            info = zipfile.ZipInfo(f"{top}/{name}", when)
            info.create_system = 3      # Unix modes, which Windows ignores
            info.external_attr = 0o100644 << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as file:
                out.writestr(info, file.read(), compresslevel=9)


if __name__ == "__main__":
    main(sys.argv)
