package de.tavex.tavexvm;

import java.nio.file.Path;

/**
 * How the host plays the hardware for one run: virtual or real time, where
 * the storage areas and the SD card live, and whether prints are echoed.
 */
public record HostConfig(boolean virtualTime, Path dataDir, boolean echoPrints) {
    /** Virtual time, no echo, and the data folder of tavex.dataDir (else tavexvm in the temporary folder). */
    public static HostConfig defaults() {
        String dir = System.getProperty("tavex.dataDir");
        Path data = dir != null && !dir.isEmpty() ? Path.of(dir) : Path.of(System.getProperty("java.io.tmpdir"), "tavexvm");
        return new HostConfig(true, data, false);
    }

    public HostConfig withVirtualTime(boolean v) { return new HostConfig(v, dataDir, echoPrints); }
    public HostConfig withDataDir(Path p) { return new HostConfig(virtualTime, p, echoPrints); }
    public HostConfig withEchoPrints(boolean e) { return new HostConfig(virtualTime, dataDir, e); }
}
