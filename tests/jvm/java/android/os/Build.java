package android.os;

public class Build {
    public static String TAGS;

    public static class VERSION {
        public static int SDK_INT;
    }
}
