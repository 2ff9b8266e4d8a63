package de.tavex.tavexvm.platform;

import de.tavex.tavexvm.Controller;

import java.io.IOException;
import java.io.RandomAccessFile;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;

/**
 * The persistent storage areas, each kept in a file "storage/area&lt;n&gt;.bin"
 * under the controller's data folder so that settings survive a restart.
 * Bytes never written read 0xFF, as erased flash does, and so do the bytes
 * beyond the end of a file cut short by a crash. A write returns only when its
 * bytes are on disk. A read or write outside an area, while a fault is
 * switched on, or that the disk under the data folder refuses (full, gone)
 * fails with a {@link DeviceException}: the firmware gets the failure code.
 */
public class Storage implements PlatformComponent {
    private final byte[][] areas;
    private final RandomAccessFile[] files;
    private volatile boolean fault;

    public Storage(int[] sizes) {
        areas = new byte[sizes.length][];
        files = new RandomAccessFile[sizes.length];
        for (int i = 0; i < sizes.length; i++) {
            areas[i] = new byte[Math.max(0, sizes[i])];
            Arrays.fill(areas[i], (byte) 0xFF);
        }
    }

    /** Opens the area files in the data folder and loads what they hold. */
    @Override
    public void attach(Controller controller) {
        Path folder = controller.getConfig().dataDir().resolve("storage");
        try {
            Files.createDirectories(folder);
            for (int i = 0; i < areas.length; i++) {
                RandomAccessFile f = new RandomAccessFile(folder.resolve("area" + i + ".bin").toFile(), "rw");
                byte[] a = areas[i];
                synchronized (a) {
                    int stored = (int) Math.min(f.length(), a.length);
                    f.seek(0);
                    f.readFully(a, 0, stored);
                    files[i] = f;
                }
            }
        } catch (IOException e) {
            throw new DeviceException("storage areas in " + folder + ": " + e.getMessage(), e);
        }
    }

    /**
     * Checks that the data folder can hold the storage areas: null when it
     * can, else one line naming the folder and the reason.
     */
    public static String checkDataFolder(Path dataDir) {
        Path folder = dataDir.resolve("storage");
        for (Path p = folder; p != null; p = p.getParent()) {
            if (Files.exists(p) && !Files.isDirectory(p))
                return "Data folder " + dataDir + " cannot be used: " + p + " is not a folder";
        }
        try {
            Files.createDirectories(folder);
            if (!Files.isReadable(folder) || !Files.isWritable(folder))
                return "Data folder " + dataDir + " cannot be used: " + folder + " is not readable and writable";
            for (int i = 0; ; i++) {
                Path area = folder.resolve("area" + i + ".bin");
                if (!Files.exists(area)) break;
                if (!Files.isRegularFile(area) || !Files.isReadable(area) || !Files.isWritable(area))
                    return "Data folder " + dataDir + " cannot be used: " + area + " is not a readable and writable file";
            }
            return null;
        } catch (IOException e) {
            return "Data folder " + dataDir + " cannot be used: " + describe(e);
        }
    }

    private static String describe(IOException e) {
        if (e instanceof java.nio.file.AccessDeniedException d) return d.getFile() + ": access denied";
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
                // The firmware takes a write as done: it must survive a crash of the host.
                f.getChannel().force(false);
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
