"""What scripts/check-packages.py reads: the install list, the build's needs, and dpkg's view."""
