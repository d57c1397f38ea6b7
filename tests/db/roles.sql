-- The databases and sign-ins the connection tests and the demo use. Each role's password
-- is the role's test value; the hostile ones check that the connection string carries a
-- password whole, whatever characters it holds.
CREATE ROLE brevark_windows LOGIN;              -- the trusted ("Windows") sign-in, no password
CREATE ROLE kx_user LOGIN PASSWORD 'kx-pass';
CREATE ROLE semi_user LOGIN PASSWORD 'a;UID=postgres;b';
CREATE ROLE brace_user LOGIN PASSWORD 'p}w{d}';
CREATE ROLE equals_user LOGIN PASSWORD 'x=y=z';
CREATE ROLE blank_user LOGIN PASSWORD '  padded  ';
CREATE ROLE japanese_user LOGIN PASSWORD 'パスワード１２３';
CREATE DATABASE "XXCOMMON";
CREATE DATABASE "XXCOMSTD";
CREATE DATABASE "KXCOMSTD";
CREATE DATABASE "KXCOMMON";
CREATE DATABASE "KYCOMMON";
CREATE DATABASE "KZCOMMON";
CREATE DATABASE "KSCOMMON";
