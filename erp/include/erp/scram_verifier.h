#pragma once

#include <string>

namespace erp {

// A password verifier in the form the database server keeps its logins' passwords in:
// "SCRAM-SHA-256$<iterations>:<salt>$<StoredKey>:<ServerKey>" (base64), from which the password cannot be
// read back, only checked. The password's bytes are taken as they are (no SASLprep), which is the same
// for every password made of printable ASCII.
constexpr int kScramIterations = 4096;
std::string MakeScramVerifier(const std::string& password, int iterations = kScramIterations);
// Whether `password` is the one `verifier` was made from; a verifier of any other form never matches.
bool ScramVerifierMatches(const std::string& verifier, const std::string& password);

} // namespace erp
