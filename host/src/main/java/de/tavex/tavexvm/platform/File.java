package de.tavex.tavexvm.platform;

/** The SD card as a file store. */
public class File implements PlatformComponent {
    private final int a;
    private final int b;

    public File(int a, int b) {
        this.a = a;
        this.b = b;
    }

    public int getState() { return 0; }
    public void mount() { throw new IllegalStateException("no card"); }
    public void unmount() {}
    public int open(String path, int mode) { throw new IllegalStateException("no card"); }
    public void close(int handle) {}
    public int seek(int handle, int offset, int whence) { return -1; }
    public int read(int handle, byte[] data, int offset, int length) { return -1; }
    public int write(int handle, byte[] data, int offset, int length) { return -1; }
    public void sync(int handle) {}
    public void truncate(int handle) {}
    public void unlink(String path) {}
    public void mkDir(String path) {}
    public int openDir(String path) { return -1; }
    public void closeDir(int handle) {}
    public String readDir(int handle) { return null; }
    public void mkFs() {}
    public int getFree() { return 0; }

    public int getA() { return a; }
    public int getB() { return b; }
}
