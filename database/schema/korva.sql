-- KORVA: suite core. Session hand-off, configuration, preferences, company permissions and the
-- messages KORVA.PKG_ERRO.MENSAGEM_ERRO shows for database errors.

-- Rows the host writes for the module (names beginning with "*BDE*"), read and deleted by it.
-- Rows belong to the session that wrote them, so two hosts starting together never take each
-- other's parameters.
CREATE GLOBAL TEMPORARY TABLE KORVA.KORVA_SESSION (
  NAME VARCHAR2(100) NOT NULL,
  C_VALUE VARCHAR2(4000),
  N_VALUE NUMBER
) ON COMMIT PRESERVE ROWS;

-- The single row of suite-wide switches; a null switch counts as 0.
CREATE TABLE KORVA.CONFIG_KORVA (
  ID_CONFIG NUMBER(1) NOT NULL CHECK (ID_CONFIG = 1),
  UTILIZA_REQUISICAO NUMBER(1) DEFAULT 0,
  UTILIZA_REQUISICAO_FUNCIONARIO NUMBER(1) DEFAULT 0,
  PLANO_CONTAS_UNIFICADO NUMBER(1) DEFAULT 0,
  UTILIZA_BAIXA_SOLICIT_COMPRA NUMBER(1) DEFAULT 0,
  UTILIZA_GRUPO_CONTAS NUMBER(1) DEFAULT 0,
  UTILIZA_LEAD_TIME NUMBER(1) DEFAULT 0,
  UTILIZA_REPLICACAO_DADOS NUMBER(1) DEFAULT 0,
  DATA_SOLICITACAO_COMPRA NUMBER(1) DEFAULT 0,
  CONSTRAINT PK_CONFIG_KORVA PRIMARY KEY (ID_CONFIG)
);

INSERT INTO KORVA.CONFIG_KORVA (ID_CONFIG) VALUES (1);

CREATE TABLE KORVA.USUARIO_PREFERENCIAS (
  ID_ENTIDADE NUMBER(10) NOT NULL,
  TIPO_MOV_REQUISICAO_DEFAULT NUMBER(6),
  CONSTRAINT PK_USUARIO_PREFERENCIAS PRIMARY KEY (ID_ENTIDADE),
  CONSTRAINT FK_PREFERENCIAS_TIPO_MOV FOREIGN KEY (TIPO_MOV_REQUISICAO_DEFAULT)
    REFERENCES KORVA_MAT.TIPO_MOVIMENTACAO (CODIGO_TIPO_MOVIMENTACAO)
);

-- The companies a user may work in (KORVA.PERMISSAO_EMPRESA); USUARIO in upper case.
CREATE TABLE KORVA.USUARIO_EMPRESA (
  USUARIO VARCHAR2(30) NOT NULL,
  CODIGO_EMPRESA NUMBER(4) NOT NULL,
  CONSTRAINT PK_USUARIO_EMPRESA PRIMARY KEY (USUARIO, CODIGO_EMPRESA),
  CONSTRAINT FK_USUARIO_EMPRESA_EMPRESA FOREIGN KEY (CODIGO_EMPRESA)
    REFERENCES KORVA_FIS.EMPRESA (CODIGO_EMPRESA)
);

-- CODIGO_ERRO is the ORA number.
CREATE TABLE KORVA.ERRO_MENSAGEM (
  CODIGO_ERRO NUMBER(6) NOT NULL,
  MENSAGEM VARCHAR2(400) NOT NULL,
  CONSTRAINT PK_ERRO_MENSAGEM PRIMARY KEY (CODIGO_ERRO)
);

INSERT INTO KORVA.ERRO_MENSAGEM VALUES (1, 'Já existe um registro com estes dados. Verifique o código informado.');
INSERT INTO KORVA.ERRO_MENSAGEM VALUES (54, 'O registro está sendo alterado por outro usuário. Tente novamente em instantes.');
INSERT INTO KORVA.ERRO_MENSAGEM VALUES (942, 'Um objeto do banco de dados não foi encontrado. Informe o suporte.');
INSERT INTO KORVA.ERRO_MENSAGEM VALUES (1017, 'Usuário ou senha inválidos.');
INSERT INTO KORVA.ERRO_MENSAGEM VALUES (1031, 'Você não tem permissão para esta operação.');
INSERT INTO KORVA.ERRO_MENSAGEM VALUES (1400, 'Um campo obrigatório não foi preenchido.');
INSERT INTO KORVA.ERRO_MENSAGEM VALUES (1407, 'Um campo obrigatório não pode ficar vazio.');
INSERT INTO KORVA.ERRO_MENSAGEM VALUES (1476, 'Um cálculo resultou em divisão por zero. Verifique as quantidades informadas.');
INSERT INTO KORVA.ERRO_MENSAGEM VALUES (1722, 'Um valor informado não é um número válido.');
INSERT INTO KORVA.ERRO_MENSAGEM VALUES (1821, 'Formato de data inválido.');
INSERT INTO KORVA.ERRO_MENSAGEM VALUES (1843, 'O mês informado não é válido.');
INSERT INTO KORVA.ERRO_MENSAGEM VALUES (1847, 'O dia informado não é válido para o mês.');
INSERT INTO KORVA.ERRO_MENSAGEM VALUES (1861, 'A data informada não está no formato esperado.');
INSERT INTO KORVA.ERRO_MENSAGEM VALUES (1979, 'A senha de acesso ao banco de dados da aplicação está incorreta. Verifique a configuração.');
INSERT INTO KORVA.ERRO_MENSAGEM VALUES (2290, 'Um valor informado não é permitido para este campo.');
INSERT INTO KORVA.ERRO_MENSAGEM VALUES (2291, 'Um código informado não existe no cadastro. Verifique os códigos informados.');
INSERT INTO KORVA.ERRO_MENSAGEM VALUES (2292, 'Este registro não pode ser excluído ou alterado: existem outros registros ligados a ele.');
INSERT INTO KORVA.ERRO_MENSAGEM VALUES (3114, 'Não há conexão com o banco de dados. Conecte-se novamente.');
INSERT INTO KORVA.ERRO_MENSAGEM VALUES (6550, 'Uma rotina do banco de dados não foi encontrada. Informe o suporte.');
INSERT INTO KORVA.ERRO_MENSAGEM VALUES (12899, 'Um valor informado é maior do que o campo permite.');
INSERT INTO KORVA.ERRO_MENSAGEM VALUES (60, 'Outro usuário estava alterando os mesmos registros. Repita a operação.');
INSERT INTO KORVA.ERRO_MENSAGEM VALUES (1403, 'Um registro necessário para a operação não foi encontrado.');
INSERT INTO KORVA.ERRO_MENSAGEM VALUES (1422, 'Foi encontrado mais de um registro onde se esperava apenas um. Informe o suporte.');
INSERT INTO KORVA.ERRO_MENSAGEM VALUES (1438, 'Um número informado é maior do que o campo permite.');
INSERT INTO KORVA.ERRO_MENSAGEM VALUES (1830, 'A data informada está incompleta ou tem caracteres a mais.');
INSERT INTO KORVA.ERRO_MENSAGEM VALUES (1858, 'A data informada tem letras onde se esperava um número.');
INSERT INTO KORVA.ERRO_MENSAGEM VALUES (2289, 'Uma numeração automática do banco de dados não foi encontrada. Informe o suporte.');
INSERT INTO KORVA.ERRO_MENSAGEM VALUES (6502, 'Um valor informado não cabe no campo ou não tem o formato esperado.');
