package de.tavex.tavexvm.platform;

import java.util.Arrays;

/** The persistent storage areas; bytes never written read 0xFF. */
public class Storage implements PlatformComponent {
    private final byte[][] areas;

    public Storage(int[] sizes) {
        areas = new byte[sizes.length][];
        for (int i = 0; i < sizes.length; i++) {
            areas[i] = new byte[Math.max(0, sizes[i])];
            Arrays.fill(areas[i], (byte) 0xFF);
        }
    }

    public void readStorage(int area, int offset, byte[] data, int dataOffset, int length) {
        byte[] a = areas[area];
        synchronized (a) {
            System.arraycopy(a, offset, data, dataOffset, length);
        }
    }

    public void writeStorage(int area, int offset, byte[] data, int dataOffset, int length) {
        byte[] a = areas[area];
        synchronized (a) {
            System.arraycopy(data, dataOffset, a, offset, length);
        }
    }

    public int getAreaSize(int area) { return areas[area].length; }
}
