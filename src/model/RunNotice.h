#pragma once

// What the random run tells the user through the desktop when only a person can help, or when its day ends.
enum class RunNotice
{
    Verification, // a verification page waits for the user
    LoginLimit,   // automatic login reached its presses for the hour
    LoginRefused, // the site refused the saved password
    NoPassword,   // no usable saved password: the user must log in
    KeyRefused,   // the key that protects the saved passwords was refused
    DailyCap,     // today's cap is reached; the run goes on after midnight
    RunEnded,     // the run ended (stopped, nothing left to walk, a bad address)
    NetworkDown   // the site has been unreachable for more than ten minutes
};
