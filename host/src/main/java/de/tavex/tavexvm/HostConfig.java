package de.tavex.tavexvm;

import java.nio.file.Path;
import java.util.Locale;
import java.util.Map;

/**
 * How the host plays the hardware for one run: virtual or real time, where
 * the storage areas and the SD card live, and whether prints are echoed.
 */
public record HostConfig(boolean virtualTime, Path dataDir, boolean echoPrints) {
    /** Virtual time, no echo, and the data folder of tavex.dataDir, else the user's own (see userDataFolder). */
    public static HostConfig defaults() {
        String dir = System.getProperty("tavex.dataDir");
        Path data = dir != null && !dir.isEmpty() ? Path.of(dir)
                : userDataFolder(System.getProperty("os.name", ""), System.getProperty("user.home", "."), System.getenv());
        return new HostConfig(true, data, false);
    }

    /**
     * The data folder of the user running the host, where the platform keeps
     * an application's data: $XDG_DATA_HOME/tavexvm or ~/.local/share/tavexvm
     * on Linux and other Unix systems, ~/Library/Application Support/tavexvm
     * on macOS, %LOCALAPPDATA%\tavexvm on Windows. Each user has settings and
     * an SD card of their own, kept from one run to the next.
     */
    public static Path userDataFolder(String osName, String home, Map<String, String> env) {
        String os = osName.toLowerCase(Locale.ROOT);
        if (os.startsWith("windows")) {
            String local = env.get("LOCALAPPDATA");
            return local != null && !local.isEmpty() ? Path.of(local, "tavexvm") : Path.of(home, "AppData", "Local", "tavexvm");
        }
        if (os.startsWith("mac")) return Path.of(home, "Library", "Application Support", "tavexvm");
        // A relative XDG_DATA_HOME is invalid and is ignored, as the convention asks.
        String xdg = env.get("XDG_DATA_HOME");
        if (xdg != null && xdg.startsWith("/")) return Path.of(xdg, "tavexvm");
        return Path.of(home, ".local", "share", "tavexvm");
    }

    public HostConfig withVirtualTime(boolean v) { return new HostConfig(v, dataDir, echoPrints); }
    public HostConfig withDataDir(Path p) { return new HostConfig(virtualTime, p, echoPrints); }
    public HostConfig withEchoPrints(boolean e) { return new HostConfig(virtualTime, dataDir, e); }
}
