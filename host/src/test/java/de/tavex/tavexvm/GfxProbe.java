package de.tavex.tavexvm;

/**
 * The display graphics, fonts, pictures and LCD driver of the firmware,
 * called directly through the test build of the library (tavex.probeLibrary).
 * Fonts and pictures are numbered in the order of fontName and pictureName.
 */
public final class GfxProbe {
    private GfxProbe() {}

    public static final int SET = 0x0F;
    public static final int CLEAR = 0xFF;
    public static final int SHORTEN = 0x4000;

    public static native void clear();
    public static native void setPixel(int x, int y, int colour);
    public static native void fillRect(int x, int y, int w, int h, int colour);
    public static native void drawFrame(int x, int y, int w, int h, int colour);
    public static native void drawBitmap(int x, int y, int width, int height, int encoding, byte[] data);
    public static native boolean isDirty();
    public static native void clearDirty();

    /** Pairs of code point and position after it, up to the terminating 0. */
    public static native int[] decodeUtf8(byte[] text);
    public static native int drawTextUtf8(byte[] text, int font, int x, int y);
    public static native int textWidthUtf8(byte[] text, int font);
    /** The text as it stands after measuring in a 32-unit line buffer; width[0] the width. */
    public static native String textWidth16(String text, int font, int maxWidth, int flags, int[] width);

    public static native int fontCount();
    public static native String fontName(int font);
    /** {glyph count, line height, baseline, "." width, narrowest, widest allowed}. */
    public static native int[] fontMetrics(int font);
    public static native int[] fontCodePoints(int font);
    /** {width, height}, empty when the font has no glyph for the code point. */
    public static native int[] glyphSize(int font, int codePoint);
    public static native int drawGlyph(int font, int codePoint, int x, int y);

    public static native int pictureCount();
    public static native String pictureName(int index);
    /** {width, height, encoding}. */
    public static native int[] pictureSize(int index);
    public static native void drawPicture(int index, int x, int y);

    /** Installs (or removes) the recording LCD device and empties its log. */
    public static native void lcdRecord(boolean on);
    /** What the LCD hooks saw since the last call: "init reset sel1 c27 ... d0000.. sel0". */
    public static native String lcdRecorded();
    public static native void lcdInit();
    public static native int lcdRefreshStep();
    public static native int lcdRefreshAll();

    /** The index of the font of that name, -1 when there is none. */
    public static int font(String name) {
        for (int i = 0; i < fontCount(); i++)
            if (fontName(i).equals(name)) return i;
        return -1;
    }
}
