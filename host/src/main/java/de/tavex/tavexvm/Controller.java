package de.tavex.tavexvm;

import de.tavex.tavexvm.platform.Platform;
import de.tavex.tavexvm.platform.PlatformComponent;
import de.tavex.tavexvm.platform.Threading;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;
import java.util.function.Consumer;

/**
 * The host side of the controller: it loads the firmware library, offers the
 * platform methods the library calls, and receives the devices the library
 * creates. One controller per process: the library's state is static.
 */
public class Controller {
    private static boolean libraryLoaded;

    private final HostConfig config;
    private final Platform platform;
    private final Threading threading;
    private final List<PlatformComponent> components = Collections.synchronizedList(new ArrayList<>());
    private final List<Consumer<PlatformComponent>> componentListeners = new java.util.concurrent.CopyOnWriteArrayList<>();
    private final StringBuilder printed = new StringBuilder();
    private volatile Consumer<String> printListener;
    private volatile boolean fatalReported;
    private volatile boolean initializationCompleted;
    private volatile String deviceProblem;

    public Controller(HostConfig config) {
        this.config = config;
        this.platform = new Platform(config.virtualTime());
        this.threading = new Threading(platform);
    }

    public Controller() {
        this(HostConfig.defaults());
    }

    /** Loads the firmware library: the path in tavex.library, else tavexvm from the library path. */
    public static synchronized void loadLibrary() {
        if (libraryLoaded) return;
        String path = System.getProperty("tavex.library");
        if (path != null && !path.isEmpty()) System.load(path);
        else System.loadLibrary("tavexvm");
        libraryLoaded = true;
    }

    public HostConfig getConfig() { return config; }
    public Platform getPlatform() { return platform; }

    // ---- Natives of the firmware library ----

    public native int nativeRun();
    public native void nativeRunHeadless();
    public native int nativeSetConfiguration(int key1, int key2, byte[] data);
    public native void nativeGetValuesById(int count, int[] ids, int[] values);
    public native void nativeSetValuesById(int count, int[] ids, int[] values);
    public native void nativeDisplayValuesById(int count, int[] ids, int[] values, String[] texts, boolean editForm);
    public native void nativeGetApproxValuesById(int count, int[] ids, double[] approx, int[] values, boolean clamp);
    public native int nativeStorageToBuffer(int unused, byte[] buffer);
    public native int nativeBufferToStorage(int length, byte[] buffer);

    // ---- Starts and exports, serialised with the firmware's tasks ----

    /** Starts the controller with its tasks; returns only when a start-up step failed. */
    public int run() {
        threading.enterFirmware();
        try {
            return nativeRun();
        } finally {
            threading.leaveFirmware();
        }
    }

    /** Initialises the controller without tasks; exports may run at any time afterwards. */
    public void runHeadless() {
        threading.enterFirmware();
        try {
            nativeRunHeadless();
        } finally {
            threading.leaveFirmware();
        }
    }

    /** The keys of the configuration blob that carries the configuration image. */
    public static final int CONFIG_IMAGE_KEY1 = 0x07669AFA;
    public static final int CONFIG_IMAGE_KEY2 = 0;

    /**
     * The largest configuration image the controller takes: its image lives in
     * the controller's flash next to the firmware, far below this.
     */
    public static final int MAX_CONFIGURATION_IMAGE_BYTES = 16 * 1024 * 1024;

    /**
     * Hands a configuration image file to the firmware; to be called before the
     * start. A file larger than the controller takes is refused before it is read.
     */
    public int loadConfigurationImage(java.nio.file.Path file) throws java.io.IOException {
        long size = java.nio.file.Files.size(file);
        if (size > MAX_CONFIGURATION_IMAGE_BYTES)
            throw new java.io.IOException(size + " bytes, more than the " + MAX_CONFIGURATION_IMAGE_BYTES
                    + " the controller takes");
        return setConfiguration(CONFIG_IMAGE_KEY1, CONFIG_IMAGE_KEY2, java.nio.file.Files.readAllBytes(file));
    }

    /**
     * What is wrong with the bytes of a configuration image file, or null when
     * they are one: records with magic 0xCAFEFACE, whole and with matching
     * checksums, up to and including an end record (type 2).
     */
    public static String checkConfigurationImage(byte[] image) {
        if (image.length == 0) return "the file is empty";
        java.nio.ByteBuffer b = java.nio.ByteBuffer.wrap(image).order(java.nio.ByteOrder.LITTLE_ENDIAN);
        int offset = 0;
        for (;;) {
            int left = image.length - offset;
            if (left < 28) return left == 0 ? "no end record" : "the record at byte " + offset + " is cut short";
            if (b.getInt(offset) != 0xCAFEFACE) return "no record at byte " + offset;
            long length = b.getInt(offset + 4) & 0xFFFFFFFFL;
            if (length < 28 || length > left) return "the record at byte " + offset + " has a bad length";
            java.util.zip.CRC32 header = new java.util.zip.CRC32();
            header.update(image, offset, 24);
            if ((int) header.getValue() != b.getInt(offset + 24))
                return "the record at byte " + offset + " is damaged (header checksum)";
            long payload = b.getInt(offset + 16) & 0xFFFFFFFFL;
            if (payload + 28 > length) return "the record at byte " + offset + " has a bad payload length";
            java.util.zip.CRC32 data = new java.util.zip.CRC32();
            data.update(image, offset + 28, (int) payload);
            if ((int) data.getValue() != b.getInt(offset + 20))
                return "the record at byte " + offset + " is damaged (payload checksum)";
            if ((b.getShort(offset + 8) & 0xFFFF) == 2) return null;
            offset += (int) length;
        }
    }

    /** A result code of the firmware with what it means, for one line to the user. */
    public static String describeResult(int code) {
        String meaning;
        if (code >= 0) meaning = "success";
        else if (code >= -16383 && code <= -16370) meaning = "control framework failure";
        else if (code >= -10250 && code <= -10233) meaning = "configuration image failure";
        else meaning = switch (code) {
            case -1016 -> "not in remote mode";
            case -1018 -> "bad argument or format";
            case -1020 -> "buffer too small or offset out of range";
            case -1022 -> "SD card full";
            case -1023 -> "missing argument or no such value";
            case -1024 -> "fatal error or storage failure";
            default -> "failure";
        };
        return code + " (" + meaning + ")";
    }

    /** Hands a configuration blob to the firmware; its result code. */
    public int setConfiguration(int key1, int key2, byte[] data) {
        return threading.runExport(() -> nativeSetConfiguration(key1, key2, data));
    }

    /** The raw values of the id words; entries of unknown ids stay 0. */
    public int[] getValues(int... ids) {
        int[] values = new int[ids.length];
        threading.runExport(() -> {
            nativeGetValuesById(ids.length, ids, values);
            return null;
        });
        return values;
    }

    /** Writes raw values by id word, without limits or callbacks. */
    public void setValues(int[] ids, int[] values) {
        int n = Math.min(ids.length, values.length);
        threading.runExport(() -> {
            nativeSetValuesById(n, ids, values);
            return null;
        });
    }

    /** The display text of each value for the value given. */
    public String[] displayValues(int[] ids, int[] values, boolean editForm) {
        int n = Math.min(ids.length, values.length);
        String[] texts = new String[n];
        threading.runExport(() -> {
            nativeDisplayValuesById(n, ids, values, texts, editForm);
            return null;
        });
        return texts;
    }

    /** The raw values on each value's grid nearest to the numbers given. */
    public int[] getApproxValues(int[] ids, double[] approx, boolean clamp) {
        int n = Math.min(ids.length, approx.length);
        int[] values = new int[n];
        threading.runExport(() -> {
            nativeGetApproxValuesById(n, ids, approx, values, clamp);
            return null;
        });
        return values;
    }

    /** Room for every page of the stored settings in the buffer format. */
    public static final int STORAGE_BUFFER_BYTES = 256 * 512;

    /** The stored settings in the buffer format (pages of 512 bytes); empty on failure. */
    public byte[] storageToBuffer() {
        byte[] buffer = new byte[STORAGE_BUFFER_BYTES];
        int n = threading.runExport(() -> nativeStorageToBuffer(0, buffer));
        return Arrays.copyOf(buffer, Math.max(0, Math.min(n, buffer.length)));
    }

    /** Replaces the stored settings by the buffer's: 0, or a failure code (the settings then stay). */
    public int bufferToStorage(byte[] data) {
        return threading.runExport(() -> nativeBufferToStorage(data.length, data));
    }

    // ---- Methods the library calls ----

    public long getPrecisionTimer() { return platform.getPrecisionTimer(); }
    public long getPrecisionInterval(long us) { return platform.getPrecisionInterval(us); }
    public long getTicksTimer() { return platform.getTicksTimer(); }
    /** The clock's cells the library reads in virtual time instead of calling the two methods above (see Platform). */
    public java.nio.ByteBuffer getClockCells() { return platform.getClockCells(); }
    public void setInterruptsEnabled(boolean enabled) { platform.setInterruptsEnabled(enabled); }

    public void print(int channel, int level, String text) {
        synchronized (printed) {
            printed.append(text);
        }
        Consumer<String> listener = printListener;
        if (listener != null) listener.accept(text);
        else if (config.echoPrints()) {
            System.out.print(text);
            System.out.flush();
        }
    }

    public Threading getThreading() { return threading; }

    public void addPlatformComponent(PlatformComponent component) {
        components.add(component);
        try {
            component.attach(this);
        } catch (de.tavex.tavexvm.platform.DeviceException e) {
            // The firmware gets the failure code; the host keeps the reason for its user.
            if (deviceProblem == null) deviceProblem = e.getMessage();
            throw e;
        }
        for (Consumer<PlatformComponent> l : componentListeners) l.accept(component);
    }

    /** Tells the listener of every device the firmware creates from now on, as it is created. */
    public void addComponentListener(Consumer<PlatformComponent> listener) { componentListeners.add(listener); }

    /** Runs the host's timers once for a loop without tasks. */
    public void processTimers() { platform.processTimers(); }

    public void reportFatalError() {
        fatalReported = true;
        System.err.println("Controller: fatal error reported by the firmware");
        System.err.flush();
    }

    public void initializationCompleted() { initializationCompleted = true; }

    // ---- What the host shows of the run ----

    public String getPrinted() {
        synchronized (printed) {
            return printed.toString();
        }
    }

    public void setPrintListener(Consumer<String> listener) { printListener = listener; }
    public boolean isFatalReported() { return fatalReported; }
    public boolean isInitializationCompleted() { return initializationCompleted; }

    /**
     * Why the host could not set up a device the firmware created (one line
     * naming the file and the reason, such as a storage area it cannot hold),
     * or null; the firmware's start then fails with the failure code.
     */
    public String getDeviceProblem() { return deviceProblem; }

    public List<PlatformComponent> getComponents() {
        synchronized (components) {
            return new ArrayList<>(components);
        }
    }

    /** The first component of the class, or null. */
    public <T extends PlatformComponent> T getComponent(Class<T> type) {
        synchronized (components) {
            for (PlatformComponent c : components) if (type.isInstance(c)) return type.cast(c);
        }
        return null;
    }
}
