package de.tavex.tavexvm.sim;

import java.awt.BasicStroke;
import java.awt.Color;
import java.awt.Graphics2D;
import java.awt.RenderingHints;
import java.awt.Shape;
import java.awt.geom.Line2D;
import java.awt.geom.Rectangle2D;
import java.awt.image.BufferedImage;
import java.awt.image.DataBufferInt;

/**
 * The chart's picture and its pen, with the JDK's antialiasing.
 *
 * Each call of the JDK's native drawing locks the pixels it draws on, and a
 * JVM that checks JNI use (the tests' day runs) copies all of them out and
 * back at each lock: on a day run's picture of several megabytes that made
 * the chart the dearest part of a checked run. So the pen touches little:
 * solid rectangles (the background, the bitmap font's dots, the lanes'
 * fills) are set in the pixels directly, as a rectangle on whole dots in an
 * opaque colour covers each of its dots whole, so the pen would give them
 * that colour too; and each line is drawn in a picture of its own that holds
 * only the dots around it, copied out of the chart and back, moved by whole
 * dots so that the line covers the same dots as on the whole picture.
 */
final class ChartCanvas {
    private final BufferedImage image;
    private final int[] pixels;
    private final int width;
    private final int height;
    private Color color = Color.BLACK;
    private BasicStroke stroke = new BasicStroke(1);

    ChartCanvas(int width, int height) {
        this.width = width;
        this.height = height;
        image = new BufferedImage(width, height, BufferedImage.TYPE_INT_RGB);
        pixels = ((DataBufferInt) image.getRaster().getDataBuffer()).getData();
    }

    BufferedImage image() { return image; }

    void setColor(Color c) { color = c; }

    void setStroke(BasicStroke s) { stroke = s; }

    /** A rectangle filled in the colour, as the antialiasing pen fills one on whole dots. */
    void fillRect(int x, int y, int w, int h) {
        if (color.getAlpha() != 255) {
            // A translucent colour blends with what lies below: the pen does that.
            inWindow(new Rectangle2D.Float(x, y, w, h), 1, g -> g.fillRect(x, y, w, h));
            return;
        }
        int x0 = Math.max(0, x), y0 = Math.max(0, y);
        int x1 = (int) Math.min(width, (long) x + Math.max(0, w)), y1 = (int) Math.min(height, (long) y + Math.max(0, h));
        // The picture holds each dot as 0xRRGGBB.
        int rgb = color.getRGB() & 0xFFFFFF;
        for (int row = y0; row < y1 && x0 < x1; row++) java.util.Arrays.fill(pixels, row * width + x0, row * width + x1, rgb);
    }

    void drawLine(int x1, int y1, int x2, int y2) {
        inWindow(new Line2D.Float(x1, y1, x2, y2).getBounds2D(), reach(), g -> g.drawLine(x1, y1, x2, y2));
    }

    void drawRect(int x, int y, int w, int h) {
        inWindow(new Rectangle2D.Float(x, y, w, h), reach(), g -> g.drawRect(x, y, w, h));
    }

    void draw(Shape s) {
        inWindow(s.getBounds2D(), reach(), g -> g.draw(s));
    }

    // How far the stroke's dots reach beyond the line: half its width (a
    // mitre's point as far as its limit) and the antialiasing's dot, with room.
    private double reach() {
        double half = stroke.getLineWidth() / 2;
        if (stroke.getLineJoin() == BasicStroke.JOIN_MITER) half *= Math.max(1, stroke.getMiterLimit());
        return half + 3;
    }

    private interface Op {
        void run(Graphics2D g);
    }

    /** Runs the pen's work in a picture of the dots within reach of the bounds, copied out of the chart and back. */
    private void inWindow(Rectangle2D bounds, double reach, Op op) {
        int x0 = (int) Math.max(0, Math.floor(bounds.getMinX() - reach));
        int y0 = (int) Math.max(0, Math.floor(bounds.getMinY() - reach));
        int x1 = (int) Math.min(width, Math.ceil(bounds.getMaxX() + reach));
        int y1 = (int) Math.min(height, Math.ceil(bounds.getMaxY() + reach));
        if (x0 >= x1 || y0 >= y1) return;
        int w = x1 - x0, h = y1 - y0;
        BufferedImage part = new BufferedImage(w, h, BufferedImage.TYPE_INT_RGB);
        int[] dots = ((DataBufferInt) part.getRaster().getDataBuffer()).getData();
        for (int r = 0; r < h; r++) System.arraycopy(pixels, (y0 + r) * width + x0, dots, r * w, w);
        Graphics2D g = part.createGraphics();
        try {
            g.setRenderingHint(RenderingHints.KEY_ANTIALIASING, RenderingHints.VALUE_ANTIALIAS_ON);
            g.setColor(color);
            g.setStroke(stroke);
            g.translate(-x0, -y0);
            op.run(g);
        } finally {
            g.dispose();
        }
        for (int r = 0; r < h; r++) System.arraycopy(dots, r * w, pixels, (y0 + r) * width + x0, w);
    }
}
