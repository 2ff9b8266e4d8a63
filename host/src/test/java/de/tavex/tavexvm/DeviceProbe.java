package de.tavex.tavexvm;

/**
 * Direct calls of the firmware's device bindings, exported by the test build
 * of the library (tavex.probeLibrary). Each returns the binding's status.
 */
public final class DeviceProbe {
    private DeviceProbe() {}

    public static native int ledSetLedState(int led, int pattern);
    public static native int buttonsGetState(int button);

    public static native int displayInvalidate();
    public static native int displaySetBacklight(int duty);
    public static native void displayClear();
    public static native int displaySetPixel(int x, int y);
    public static native void displayDrawBootImage();

    public static native int inputGet(int input, int type, int[] value);
    public static native int outputSet(int output, int type, int value);

    public static native int uartQueue(int port, byte[] data);
    public static native int uartFlush(int port);
    public static native int uartWaiting(int port);
    public static native byte[] busReceived(int channel);

    public static native int storageRead(int area, int offset, int length, byte[] buffer);
    public static native int storageWrite(int area, int offset, byte[] data);
    public static native int storageAreaInfo(int area, int[] info);

    public static native int fileGetState(int[] state);
    public static native int fileMount();
    public static native int fileUnmount();
    public static native int fileOpen(String path, int mode, int[] handle);
    public static native int fileClose(int handle);
    public static native int fileSeek(int handle, int offset, int whence, int[] position);
    public static native int fileRead(int handle, int size, byte[] buffer, int[] count);
    public static native int fileWrite(int handle, byte[] data, int[] written);
    public static native int fileTruncate(int handle);
    public static native int fileSync(int handle);
    public static native int fileUnlink(String path);
    public static native int fileMkDir(String path);
    public static native int fileOpenDir(String path, int[] handle);
    public static native int fileCloseDir(int handle);
    public static native int fileReadDir(int handle, int size, byte[] buffer);
    public static native int fileGetFree(int[] free);

    public static native int stage2Query();
    /** The clock's time in out[0]; the binding's status. */
    public static native int rtcGet(int[] out);
    public static native int[] menuEvents();
}
