package com.pellar.installreferrertracking;

import android.app.Activity;
import android.os.RemoteException;
import com.android.installreferrer.api.InstallReferrerClient;
import com.android.installreferrer.api.InstallReferrerStateListener;
import com.android.installreferrer.api.ReferrerDetails;
import com.vornik.engine.PlayerActivity;
import java.util.concurrent.atomic.AtomicBoolean;

/**
 * Asks the store's install-referrer service for the referrer the app was installed with and
 * hands it to the game's scene object "InstallTracker", calling the method the game named.
 * Every request is answered exactly once: with the referrer, or with null when the store has
 * none, cannot be reached or drops the connection first.
 */
public final class InstallTracker {
    /** The scene object that carries the game's tracker component. */
    static final String GAME_OBJECT = "InstallTracker";

    private static final InstallTracker instance = new InstallTracker();

    private volatile String callbackMethodName = "OnReferrerUrlReceived";

    private InstallTracker() {}

    public static InstallTracker getInstance() {
        return instance;
    }

    public void setCallbackMethodName(Activity activity, String methodName) {
        if (methodName != null && !methodName.isEmpty()) {
            callbackMethodName = methodName;
        }
    }

    public void getInstallReferrer(Activity activity) {
        final AtomicBoolean answered = new AtomicBoolean(false);
        final InstallReferrerClient client;
        try {
            client = InstallReferrerClient.newBuilder(activity.getApplicationContext()).build();
        } catch (RuntimeException noStore) {
            answer(answered, null);
            return;
        }
        try {
            client.startConnection(new InstallReferrerStateListener() {
                @Override
                public void onInstallReferrerSetupFinished(int responseCode) {
                    String referrer = null;
                    if (responseCode == InstallReferrerClient.InstallReferrerResponse.OK) {
                        referrer = readReferrer(client);
                    }
                    client.endConnection();
                    answer(answered, referrer);
                }

                @Override
                public void onInstallReferrerServiceDisconnected() {
                    answer(answered, null);
                }
            });
        } catch (RuntimeException noService) {
            answer(answered, null);
        }
    }

    private static String readReferrer(InstallReferrerClient client) {
        try {
            ReferrerDetails details = client.getInstallReferrer();
            return details != null ? details.getInstallReferrer() : null;
        } catch (RemoteException | RuntimeException lost) {
            return null;
        }
    }

    private void answer(AtomicBoolean answered, String referrer) {
        if (answered.compareAndSet(false, true)) {
            PlayerActivity.nativeSendMessage(GAME_OBJECT, callbackMethodName, referrer);
        }
    }
}
