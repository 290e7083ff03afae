# Sourced by the build scripts. g++ 12's flow-based warnings fire on ordinary std::string, std::vector and
# std::variant code once the optimiser inlines it (known false positives of that release): in optimised builds they
# are shown, not fatal.
optimiser_warnings="-Wno-error=array-bounds -Wno-error=stringop-overflow -Wno-error=stringop-overread \
-Wno-error=maybe-uninitialized"
