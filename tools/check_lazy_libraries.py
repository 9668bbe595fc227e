#!/usr/bin/env python3
"""Fails when the application binary needs Qt WebEngine at start: the web views load it with
their own library on first use (src/platform_ui/web_engine.h)."""
import subprocess
import sys

binary = sys.argv[1]
out = subprocess.run(["readelf", "-d", binary], capture_output=True, text=True, check=True).stdout
needed = [line.split("[", 1)[1].rstrip("]") for line in out.splitlines() if "(NEEDED)" in line]
late = [n for n in needed if "WebEngine" in n]
if late:
    print(f"{binary} links {', '.join(late)}; web views load it on first use")
    sys.exit(1)
print(f"{binary}: {len(needed)} libraries, none of Qt WebEngine")
