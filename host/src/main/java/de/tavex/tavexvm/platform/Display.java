package de.tavex.tavexvm.platform;

/** The 128 x 64 monochrome display: the firmware copies its framebuffer into the array and invalidates. */
public class Display implements PlatformComponent {
    private final int kind;
    private final int width;
    private final int height;
    private final byte[] frameBuffer;
    private volatile int backlightDuty;
    private volatile long frames;

    public Display(int kind, int width, int height, byte[] frameBuffer) {
        this.kind = kind;
        this.width = width;
        this.height = height;
        this.frameBuffer = frameBuffer;
    }

    public void invalidate() { frames++; }

    public void setBacklightDuty(int duty) { backlightDuty = duty; }

    public int getKind() { return kind; }
    public int getWidth() { return width; }
    public int getHeight() { return height; }
    public int getBacklightDuty() { return backlightDuty; }
    public long getFrames() { return frames; }

    /** A copy of the picture as the firmware last handed it over. */
    public byte[] getFrameBuffer() {
        synchronized (frameBuffer) {
            return frameBuffer.clone();
        }
    }
}
