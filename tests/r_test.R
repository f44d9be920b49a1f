# Runs the R package's testthat suite against the installed package and
# prints "N passed in Ts" for tools/test-all's count; fails on any failure.
# Usage: SMALLWORLD_RATIOS=... Rscript tests/r_test.R
args <- commandArgs(trailingOnly = FALSE)
root <- normalizePath(file.path(dirname(sub("^--file=", "", args[grep("^--file=", args)])), ".."))
Sys.setenv(SMALLWORLD_ROOT = root)
started <- Sys.time()
library(testthat)
library(smallworld)
results <- as.data.frame(test_dir(file.path(root, "r", "smallworld", "tests", "testthat"), reporter = "summary",
                                  stop_on_failure = FALSE))
failed <- sum(results$failed) + sum(results$error)
cat(sprintf("%d passed in %.1fs (R: %d expectations)\n", nrow(results) - sum(results$failed > 0 | results$error),
            as.numeric(difftime(Sys.time(), started, units = "secs")), sum(results$nb)))
if (failed > 0) quit(status = 1)
