// Port I/O: placeholder until the backends land.
