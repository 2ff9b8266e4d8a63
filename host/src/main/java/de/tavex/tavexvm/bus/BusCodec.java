package de.tavex.tavexvm.bus;

import java.io.ByteArrayOutputStream;

/**
 * The wire format of the serial bus, as a peer device speaks it: packets,
 * datagrams and short packets with their septett bytes and 7-bit check bytes
 * (variant 0 a sum, variant 1 the CRC-7 of SD/MMC), and a receiver that turns
 * bytes back into frames. Multi-byte fields are little-endian.
 */
public final class BusCodec {
    public static final int SYNC = 0xAA;

    private static final int[] CRC7 = new int[256];

    static {
        for (int i = 0; i < 256; i++) {
            int crc = 0;
            for (int bit = 7; bit >= 0; bit--) {
                int in = ((crc >> 6) ^ (i >> bit)) & 1;
                crc = (crc << 1) & 0x7F;
                if (in != 0) crc ^= 0x09;
            }
            CRC7[i] = crc;
        }
    }

    private BusCodec() {}

    /** One frame as the receiver delivers it. */
    public sealed interface Frame permits PacketHeader, PacketData, Datagram, ShortHeader, ShortData {}

    public record PacketHeader(int destination, int source, int command, int frameCount) implements Frame {}

    public record PacketData(int destination, int source, int command, int frameCount, int index, byte[] data)
            implements Frame {}

    public record Datagram(int destination, int source, int command, int parameter, int value) implements Frame {}

    public record ShortHeader(int destination, int source, int command, int frameCount) implements Frame {}

    public record ShortData(int destination, int source, int command, int frameCount, int index, byte[] data)
            implements Frame {}

    /** The check byte of the bytes given, by variant. */
    public static int check(byte[] bytes, int from, int to, int variant) {
        int c = variant == 1 ? 0 : 0xFF;
        for (int i = from; i < to; i++) {
            int b = bytes[i] & 0xFF;
            c = variant == 1 ? CRC7[((c << 1) ^ b) & 0xFF] : (c - b) & 0xFF;
        }
        return variant == 1 ? c : c & 0x7F;
    }

    private static void header(ByteArrayOutputStream out, int destination, int source, int kind, int variant) {
        out.write(SYNC);
        out.write(destination & 0xFF);
        out.write((destination >> 8) & 0xFF);
        out.write(source & 0xFF);
        out.write((source >> 8) & 0xFF);
        out.write(kind + variant);
    }

    private static byte[] close(ByteArrayOutputStream out, int from, int variant) {
        byte[] b = out.toByteArray();
        byte[] all = new byte[b.length + 1];
        System.arraycopy(b, 0, all, 0, b.length);
        all[b.length] = (byte) check(b, from, b.length, variant);
        return all;
    }

    /** A datagram: header, command, parameter and value through the septett, check byte. */
    public static byte[] datagram(int destination, int source, int command, int parameter, int value, int variant) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        header(out, destination, source, 0x20, variant);
        out.write(command & 0xFF);
        out.write((command >> 8) & 0xFF);
        int[] fields = {parameter & 0xFF, (parameter >> 8) & 0xFF, value & 0xFF, (value >> 8) & 0xFF,
                (value >> 16) & 0xFF, (value >>> 24) & 0xFF};
        int septett = 0;
        for (int i = 0; i < fields.length; i++) {
            if ((fields[i] & 0x80) != 0) septett |= 1 << i;
            out.write(fields[i] & 0x7F);
        }
        out.write(septett);
        return close(out, 1, variant);
    }

    /** A packet header announcing frameCount data frames. */
    public static byte[] packetHeader(int destination, int source, int command, int frameCount, int variant) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        header(out, destination, source, 0x10, variant);
        out.write(command & 0xFF);
        out.write((command >> 8) & 0xFF);
        out.write(frameCount & 0x7F);
        return close(out, 1, variant);
    }

    /** A data frame of 4 (packet) or 7 (short packet) payload bytes. */
    public static byte[] dataFrame(byte[] payload, int variant) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        int septett = 0;
        for (int i = 0; i < payload.length; i++) {
            if ((payload[i] & 0x80) != 0) septett |= 1 << i;
            out.write(payload[i] & 0x7F);
        }
        out.write(septett);
        return close(out, 0, variant);
    }

    /** A short-packet header: command 0..31, frame count 0..3. */
    public static byte[] shortHeader(int destination, int source, int command, int frameCount, int variant) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        header(out, destination, source, 0x30, variant);
        out.write(((frameCount << 5) | command) & 0x7F);
        return close(out, 1, variant);
    }

    /**
     * The receiving side: bytes in, frames out, with the rules of the
     * controller's receiver (a sync byte restarts, a stray high byte or a bad
     * check drops the frame, data frames follow their header).
     */
    public static final class Receiver {
        private final byte[] buf = new byte[17];
        private int count = -1;
        private int frameCounter;

        /** Feeds one byte; a completed frame is returned, else null. */
        public Frame feed(int value) {
            int b = value & 0xFF;
            if (b == SYNC) count = 0;
            else if ((b & 0x80) != 0 || count > 16) count = -1;
            if (count < 0) return null;
            buf[count++] = (byte) b;
            if (count < 8) return null;
            int kind = (buf[5] & 0xFF) >> 4;
            int variant = buf[5] & 0x0F;
            int dst = word(1);
            int src = word(3);
            if (count == 10 && kind == 1) {
                if (!verify(1, 10, variant)) return drop();
                frameCounter = 0;
                int n = buf[8];
                if (n == 0) count = -1;
                return new PacketHeader(dst, src, word(6), n);
            }
            if (count == 16 && kind == 1) {
                if (!verify(10, 16, variant)) return drop();
                byte[] data = restore(10, 4, buf[14]);
                int n = buf[8];
                Frame f = new PacketData(dst, src, word(6), n, frameCounter++, data);
                count = frameCounter == n ? -1 : 10;
                return f;
            }
            if (count == 16 && kind == 2) {
                count = -1;
                if (!verify(1, 16, variant)) return null;
                byte[] d = restore(8, 6, buf[14]);
                int parameter = (d[0] & 0xFF) | (d[1] & 0xFF) << 8;
                int v = (d[2] & 0xFF) | (d[3] & 0xFF) << 8 | (d[4] & 0xFF) << 16 | (d[5] & 0xFF) << 24;
                return new Datagram(dst, src, word(6), parameter, v);
            }
            if (count == 8 && kind == 3) {
                if (!verify(1, 8, variant)) return drop();
                frameCounter = 0;
                int n = (buf[6] & 0xFF) >> 5;
                if (n == 0) count = -1;
                return new ShortHeader(dst, src, buf[6] & 0x1F, n);
            }
            if (count == 17 && kind == 3) {
                if (!verify(8, 17, variant)) return drop();
                byte[] data = restore(8, 7, buf[15]);
                int n = (buf[6] & 0xFF) >> 5;
                Frame f = new ShortData(dst, src, buf[6] & 0x1F, n, frameCounter++, data);
                count = frameCounter == n ? -1 : 8;
                return f;
            }
            return null;
        }

        private Frame drop() {
            count = -1;
            return null;
        }

        private int word(int at) { return (buf[at] & 0xFF) | (buf[at + 1] & 0xFF) << 8; }

        private boolean verify(int from, int to, int variant) {
            if (variant != 0 && variant != 1) return false;
            return check(buf, from, to - 1, variant) == (buf[to - 1] & 0xFF);
        }

        private byte[] restore(int from, int n, byte septett) {
            byte[] out = new byte[n];
            for (int i = 0; i < n; i++) out[i] = (byte) (buf[from + i] | (((septett >> i) & 1) << 7));
            return out;
        }
    }
}
