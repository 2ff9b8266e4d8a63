package de.tavex.tavexvm.platform;

import java.awt.Color;
import java.awt.image.BufferedImage;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.function.Consumer;
import javax.imageio.ImageIO;

/**
 * The 128 x 64 monochrome display. The firmware copies its framebuffer into
 * the array it handed over at creation and then invalidates; the host keeps
 * the picture of the last invalidate.
 *
 * Layout: pages of 8 rows; the byte at x + (y / 8) * width holds column x,
 * bit (y % 8) for row y; a set bit is a lit pixel.
 */
public class Display implements PlatformComponent {
    private final int kind;
    private final int width;
    private final int height;
    private final byte[] frameBuffer;
    private final Object lock = new Object();
    private byte[] shown;
    private volatile int backlightDuty;
    private volatile long frames;
    private volatile Consumer<Display> listener;

    public Display(int kind, int width, int height, byte[] frameBuffer) {
        this.kind = kind;
        this.width = width;
        this.height = height;
        this.frameBuffer = frameBuffer;
        this.shown = new byte[frameBuffer.length];
    }

    /** The firmware has copied a new picture into the array. */
    public void invalidate() {
        synchronized (lock) {
            shown = frameBuffer.clone();
            frames++;
        }
        Consumer<Display> l = listener;
        if (l != null) l.accept(this);
    }

    public void setBacklightDuty(int duty) {
        backlightDuty = duty;
        Consumer<Display> l = listener;
        if (l != null) l.accept(this);
    }

    public int getKind() { return kind; }
    public int getWidth() { return width; }
    public int getHeight() { return height; }
    public int getBacklightDuty() { return backlightDuty; }
    public long getFrames() { return frames; }

    /** Called after every new picture and every change of the backlight. */
    public void setListener(Consumer<Display> listener) { this.listener = listener; }

    /** A copy of the picture as of the last invalidate. */
    public byte[] getFrameBuffer() {
        synchronized (lock) {
            return shown.clone();
        }
    }

    /** True when the pixel is lit in the picture of the last invalidate. */
    public boolean isLit(int x, int y) {
        return isLit(getFrameBuffer(), width, height, x, y);
    }

    static boolean isLit(byte[] picture, int width, int height, int x, int y) {
        if (x < 0 || y < 0 || x >= width || y >= height) return false;
        int index = x + (y / 8) * width;
        return index < picture.length && (picture[index] & (1 << (y % 8))) != 0;
    }

    /**
     * The picture for a terminal: Braille characters of 2 x 4 pixels each,
     * 64 columns by 16 lines for the 128 x 64 panel.
     */
    public String toBraille() {
        byte[] p = getFrameBuffer();
        // Dot numbering of a Braille cell: column 0 rows 0..2 -> bits 0..2, row 3 -> bit 6;
        // column 1 rows 0..2 -> bits 3..5, row 3 -> bit 7.
        final int[][] bit = {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}};
        StringBuilder sb = new StringBuilder();
        for (int cy = 0; cy < height; cy += 4) {
            for (int cx = 0; cx < width; cx += 2) {
                int dots = 0;
                for (int dx = 0; dx < 2; dx++)
                    for (int dy = 0; dy < 4; dy++)
                        if (isLit(p, width, height, cx + dx, cy + dy)) dots |= bit[dx][dy];
                sb.append((char) (0x2800 + dots));
            }
            sb.append('\n');
        }
        return sb.toString();
    }

    /** The picture as text, one character per pixel: '#' lit, '.' dark. */
    public String toText() {
        byte[] p = getFrameBuffer();
        StringBuilder sb = new StringBuilder();
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) sb.append(isLit(p, width, height, x, y) ? '#' : '.');
            sb.append('\n');
        }
        return sb.toString();
    }

    /** The picture as an image, each pixel scale x scale, lit pixels dark on the backlit panel. */
    public BufferedImage toImage(int scale) {
        byte[] p = getFrameBuffer();
        int s = Math.max(1, scale);
        BufferedImage image = new BufferedImage(width * s, height * s, BufferedImage.TYPE_INT_RGB);
        Color background = backlightDuty > 0 ? new Color(0xB8, 0xD8, 0x9C) : new Color(0x6C, 0x80, 0x5C);
        int dark = 0x1E2A22;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) {
                int rgb = isLit(p, width, height, x, y) ? dark : background.getRGB() & 0xFFFFFF;
                for (int dy = 0; dy < s; dy++)
                    for (int dx = 0; dx < s; dx++) image.setRGB(x * s + dx, y * s + dy, rgb);
            }
        return image;
    }

    /** The picture of the last invalidate as the bytes of a PNG file. */
    public byte[] png(int scale) throws IOException {
        java.io.ByteArrayOutputStream bytes = new java.io.ByteArrayOutputStream();
        if (!ImageIO.write(toImage(scale), "png", bytes)) throw new IOException("no PNG writer available");
        return bytes.toByteArray();
    }

    /** Writes the picture of the last invalidate as a PNG file. */
    public void writePng(Path file, int scale) throws IOException {
        Path parent = file.toAbsolutePath().getParent();
        if (parent != null) Files.createDirectories(parent);
        if (!ImageIO.write(toImage(scale), "png", file.toFile()))
            throw new IOException("no PNG writer available");
    }
}
