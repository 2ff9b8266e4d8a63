package de.tavex.tavexvm;

import java.nio.file.Path;

/**
 * How the host plays the hardware for one run: virtual or real time, where
 * the storage areas and the SD card live, and whether prints are echoed.
 */
public record HostConfig(boolean virtualTime, Path dataDir, boolean echoPrints) {
    public static HostConfig defaults() {
        return new HostConfig(true, Path.of(System.getProperty("java.io.tmpdir"), "tavexvm"), false);
    }

    public HostConfig withVirtualTime(boolean v) { return new HostConfig(v, dataDir, echoPrints); }
    public HostConfig withDataDir(Path p) { return new HostConfig(virtualTime, p, echoPrints); }
    public HostConfig withEchoPrints(boolean e) { return new HostConfig(virtualTime, dataDir, e); }
}
