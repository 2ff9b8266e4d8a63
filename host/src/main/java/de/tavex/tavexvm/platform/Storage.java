package de.tavex.tavexvm.platform;

import de.tavex.tavexvm.Controller;

import java.io.IOException;
import java.io.RandomAccessFile;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * The persistent storage areas, each kept in a file "storage/area&lt;n&gt;.bin"
 * under the controller's data folder so that settings survive a restart.
 * Bytes never written read 0xFF, as erased flash does, and so do the bytes
 * beyond the end of a file cut short by a crash. At the start every file is
 * made to hold its area whole (see {@link #attach}), so that no later write
 * needs room the disk may not have; a data folder that cannot hold them
 * fails the start with one line naming the file. A write returns only when
 * its bytes are in the file, where a restart of the host finds them; in real
 * time only once they are on the disk too, so that the settings of a desk
 * run survive a crash of the machine. Virtual time (tests, day runs) waits
 * for no disk: it is paced by nothing on the wall clock, and its bytes
 * survive the host's end, however it ends, in the system's file cache. A
 * read or write outside an area, while a fault is
 * switched on, or that the disk under the data folder refuses (gone, broken)
 * fails with a {@link DeviceException}: the firmware gets the failure code.
 */
public class Storage implements PlatformComponent {
    private final byte[][] areas;
    private final RandomAccessFile[] files;
    private volatile boolean fault;
    // Whether a write waits until its bytes are on the disk (real time only).
    private boolean durable = true;
    // Each page written passes it: the host's quit lets a write under way finish.
    private EndGate gate = new EndGate();

    public Storage(int[] sizes) {
        areas = new byte[sizes.length][];
        files = new RandomAccessFile[sizes.length];
        for (int i = 0; i < sizes.length; i++) {
            areas[i] = new byte[Math.max(0, sizes[i])];
            Arrays.fill(areas[i], (byte) 0xFF);
        }
    }

    /**
     * Opens the area files in the data folder, loads what they hold and makes
     * sure the disk holds every area whole: a file shorter than its area is
     * filled up with erased bytes (0xFF, what a read of them gives anyway)
     * and forced to disk. An area the host cannot hold (a link to nothing,
     * not a file, a disk without the room) fails with a DeviceException
     * whose message is one line naming the file and the reason (the
     * controller's start then fails, see Controller.getDeviceProblem);
     * files this start created are removed again and files it lengthened
     * cut back, so that a refused start leaves the folder as it found it.
     */
    @Override
    public void attach(Controller controller) {
        Path dataDir = controller.getConfig().dataDir();
        durable = !controller.getConfig().virtualTime();
        gate = controller.getPlatform().getEndGate();
        Path folder = dataDir.resolve("storage");
        String cannot = "Data folder " + dataDir + " cannot be used: ";
        // The folders this start makes, the outermost first: a refused start removes them again.
        List<Path> made = new ArrayList<>();
        for (Path p = folder.toAbsolutePath(); p != null && !Files.exists(p, java.nio.file.LinkOption.NOFOLLOW_LINKS);
             p = p.getParent())
            made.add(0, p);
        try {
            Files.createDirectories(folder);
        } catch (IOException e) {
            removeMade(made);
            throw new DeviceException(cannot + describe(e), e);
        }
        Path[] paths = new Path[areas.length];
        for (int i = 0; i < areas.length; i++) {
            paths[i] = folder.resolve("area" + i + ".bin");
            String problem = checkAreaFile(paths[i]);
            if (problem != null) {
                removeMade(made);
                throw new DeviceException(cannot + problem);
            }
        }
        long[] before = new long[areas.length];
        Arrays.fill(before, -2);  // not looked at yet
        int i = 0;
        try {
            for (; i < areas.length; i++) {
                before[i] = Files.exists(paths[i]) ? Files.size(paths[i]) : -1;
                RandomAccessFile f = new RandomAccessFile(paths[i].toFile(), "rw");
                files[i] = f;
                byte[] a = areas[i];
                synchronized (a) {
                    int stored = (int) Math.min(f.length(), a.length);
                    f.seek(0);
                    f.readFully(a, 0, stored);
                    if (stored < a.length) {
                        f.seek(stored);
                        f.write(a, stored, a.length - stored);
                        if (durable) f.getChannel().force(false);
                    }
                    if (f.length() < a.length) throw new IOException("the file keeps only " + f.length() + " bytes");
                }
            }
        } catch (IOException e) {
            String line = cannot + paths[i] + " cannot hold the storage area's " + areas[i].length + " bytes: " + describe(e);
            undo(paths, before);
            removeMade(made);
            throw new DeviceException(line, e);
        }
    }

    // Puts the area files back as a refused start found them.
    private void undo(Path[] paths, long[] before) {
        for (int i = 0; i < paths.length; i++) {
            try {
                if (files[i] != null) {
                    if (before[i] >= 0 && files[i].length() > before[i]) files[i].setLength(before[i]);
                    files[i].close();
                    files[i] = null;
                }
                if (before[i] == -1) Files.deleteIfExists(paths[i]);
            } catch (IOException ignored) {
                // the start is refused for the first reason either way
            }
        }
    }

    // Removes the folders a refused start made, the innermost first, as far as they are empty.
    private static void removeMade(List<Path> made) {
        for (int i = made.size() - 1; i >= 0; i--) {
            try {
                Files.deleteIfExists(made.get(i));
            } catch (IOException ignored) {
                // not empty or not ours to remove: left as it is
            }
        }
    }

    /**
     * What keeps the file from holding a storage area: a link that leads
     * nowhere, something other than a readable and writable file; null when
     * nothing does (also when there is no file yet).
     */
    static String checkAreaFile(Path area) {
        if (Files.isSymbolicLink(area) && !Files.exists(area)) return linkToNothing(area);
        if (!Files.exists(area)) return null;
        if (!Files.isRegularFile(area) || !Files.isReadable(area) || !Files.isWritable(area))
            return area + " is not a readable and writable file";
        return null;
    }

    /**
     * Checks that the data folder can hold the storage areas, without
     * creating or changing anything: null when it can, else one line naming
     * the folder and the reason (a file on the way, a link to nothing, a
     * folder that cannot be written, an area file that cannot be one). The
     * areas' sizes come with the firmware: whether the disk has their room
     * is found when the start creates them (see {@link #attach}).
     */
    public static String checkDataFolder(Path dataDir) {
        String cannot = "Data folder " + dataDir + " cannot be used: ";
        if (dataDir.toString().isEmpty()) return "Data folder: an empty path";
        Path folder = dataDir.resolve("storage");
        Path existing = null;
        for (Path p : onTheWay(folder)) {
            if (Files.isSymbolicLink(p) && !Files.exists(p)) return cannot + linkToNothing(p);
            if (Files.exists(p) && !Files.isDirectory(p)) return cannot + p + " is not a folder";
            if (existing == null && Files.isDirectory(p)) existing = p;
        }
        if (existing == null) return cannot + "no folder on its way exists";
        if (!Files.isDirectory(folder)) {
            // The folders still to make go into the nearest one there is.
            if (!Files.isWritable(existing) || !Files.isExecutable(existing))
                return cannot + existing + " cannot be written";
            return null;
        }
        if (!Files.isReadable(folder) || !Files.isWritable(folder))
            return cannot + folder + " is not readable and writable";
        List<Path> found = new ArrayList<>();
        try (DirectoryStream<Path> entries = Files.newDirectoryStream(folder, "area*.bin")) {
            for (Path p : entries) found.add(p);
        } catch (IOException e) {
            return cannot + describe(e);
        }
        found.sort(null);
        for (Path area : found) {
            String problem = checkAreaFile(area);
            if (problem != null) return cannot + problem;
        }
        return null;
    }

    /**
     * The path and every folder above it, the innermost first, named as typed
     * as far as the path goes and then from the working folder up.
     */
    public static List<Path> onTheWay(Path path) {
        List<Path> all = new ArrayList<>();
        Path p = path;
        for (; p != null; p = p.getParent()) all.add(p);
        if (!path.isAbsolute())
            for (p = Path.of("").toAbsolutePath(); p != null; p = p.getParent()) all.add(p);
        return all;
    }

    /** "PATH is a link to TARGET, which does not exist". */
    public static String linkToNothing(Path link) {
        String target;
        try {
            target = Files.readSymbolicLink(link).toString();
        } catch (IOException e) {
            target = "?";
        }
        return link + " is a link to " + target + ", which does not exist";
    }

    private static String describe(IOException e) {
        if (e instanceof java.nio.file.AccessDeniedException d) return d.getFile() + ": access denied";
        if (e instanceof java.nio.file.FileSystemException f && f.getReason() != null) return f.getReason();
        return e.getMessage() != null ? e.getMessage() : e.toString();
    }

    public void readStorage(int area, int offset, byte[] data, int dataOffset, int length) {
        byte[] a = area(area, offset, length);
        synchronized (a) {
            System.arraycopy(a, offset, data, dataOffset, length);
        }
    }

    public void writeStorage(int area, int offset, byte[] data, int dataOffset, int length) {
        byte[] a = area(area, offset, length);
        gate.enter();
        try {
            write(area, a, offset, data, dataOffset, length);
        } finally {
            gate.leave();
        }
    }

    private void write(int area, byte[] a, int offset, byte[] data, int dataOffset, int length) {
        synchronized (a) {
            System.arraycopy(data, dataOffset, a, offset, length);
            RandomAccessFile f = files[area];
            if (f == null) return;
            try {
                // The file grows only as far as written; a gap before the write stays erased.
                long end = f.length();
                if (end < offset) {
                    f.seek(end);
                    f.write(a, (int) end, (int) (offset - end));
                }
                f.seek(offset);
                f.write(a, offset, length);
                // The firmware takes a write as done: it must survive a crash of the host
                // (and in real time one of the machine).
                if (durable) f.getChannel().force(false);
            } catch (IOException e) {
                throw new DeviceException("writing storage area " + area + ": " + e.getMessage(), e);
            }
        }
    }

    private byte[] area(int area, int offset, int length) {
        if (fault) throw new DeviceException("storage fault");
        if (area < 0 || area >= areas.length) throw new DeviceException("no storage area " + area);
        byte[] a = areas[area];
        if (offset < 0 || length < 0 || (long) offset + length > a.length)
            throw new DeviceException("storage area " + area + ": " + offset + "+" + length);
        return a;
    }

    public int getAreaCount() { return areas.length; }
    public int getAreaSize(int area) { return areas[area].length; }

    /** While on, every read and write fails, as a broken flash would. */
    public void setFault(boolean on) { fault = on; }
}
