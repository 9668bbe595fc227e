#!/usr/bin/env python3
"""Fails when the application binary needs Qt WebEngine or Qt Multimedia at start: the web views
and the sounds load them with their own libraries on first use (src/platform_ui/web_engine.h,
src/platform_ui/sound_engine.h)."""
import subprocess
import sys

binary = sys.argv[1]
out = subprocess.run(["readelf", "-d", binary], capture_output=True, text=True, check=True).stdout
needed = [line.split("[", 1)[1].rstrip("]") for line in out.splitlines() if "(NEEDED)" in line]
late = [n for n in needed if "WebEngine" in n or "Multimedia" in n]
if late:
    print(f"{binary} links {', '.join(late)}; web views and sounds load them on first use")
    sys.exit(1)
print(f"{binary}: {len(needed)} libraries, none of Qt WebEngine or Qt Multimedia")
