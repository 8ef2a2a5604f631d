-- Every statement the requisition module sends to the database, one per entry, split the
-- SQL*Plus way: ';' at the end of a line, or a line holding only '/' after a PL/SQL block.
-- Text that the program splices in (a filter, a column name, a condition) has a plausible
-- value filled in.

-- Library entry and session
select * from korva.korva_session where name like '*BDE*%' order by n_value;

delete korva.korva_session where name like '*BDE*%';

SET ROLE KORVA_USER IDENTIFIED BY KORVA2026ROLEPASSWORDX7Q9ZT4M;

BEGIN KORVA.SET_NLS_PARAMETERS; END;
/

BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;
/

SELECT SYSDATE "Data" FROM DUAL;

select user "USER" from dual;

select user from dual;

select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual;

select RAZAO_SOCIAL NOME from KORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa;

SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA
 WHERE CODIGO_EMPRESA = KORVA.PKG_KORVA.GET_EMPRESA;

-- ValorConfiguracao('UTILIZA_REQUISICAO')
SELECT UTILIZA_REQUISICAO FROM KORVA.CONFIG_KORVA;

-- BuscaValor('KORVA_MAT.v_Almoxarifado', 'Nome', 'Codigo_Almoxarifado', 'ATIVO = 1', code)
SELECT Nome FROM KORVA_MAT.v_Almoxarifado WHERE Codigo_Almoxarifado = :1
AND (ATIVO = 1);

-- the sequence routine
SELECT KORVA_MAT.SQ_SOLICITACAO_COMPRA_ANEXOS.NEXTVAL SEQUENCIAL FROM DUAL;

select korva.pkg_erro.mensagem_erro(:1) mensagem from dual;

BEGIN  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;
/

BEGIN  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;
/

SELECT /*PRG #4760*/ * FROM DUAL;

select i.*,
substr(i.descricao_erro, 1, 250) descricao
from korva_fis.inconsistencia_contabilizacao i
order by i.data, i.especie;

SELECT PERMITE_CLIENTE_DEV_ROMANEIO
  FROM KORVA_RH.FUNCIONARIO
 WHERE USERNAME = :USUARIO;

-- Browse and record editor bases
SELECT NVL(korva.pkg_korva.get_NO_INSERT,0) NO_INSERT, NVL(korva.pkg_korva.get_NO_UPDATE,0) NO_UPDATE, NVL(korva.pkg_korva.get_NO_DELETE,0) NO_DELETE from DUAL;

-- an empty in-memory table of filter criteria
select '  ' conector, rpad(' ', 30) campo, rpad(' ', 15) operador, rpad(' ', 40) valor1, rpad(' ', 40) valor2 from dual where 1 = 0;

-- title-click ordering of a statement without markers
SELECT * FROM (select codigo_material "Código", nome "Material" from KORVA_MAT.MATERIAL) X ORDER BY "Material";

select codigo_material "Código", nome "Material" from KORVA_MAT.MATERIAL
/* Clausula WHERE */
/* Clausula ORDER BY */
ORDER BY "Código";

-- refreshing one row after a post
SELECT * FROM ( SELECT R.ANO_REQUISICAO, R.NUMERO_REQUISICAO, R.SOLICITANTE FROM KORVA_MAT.REQUISICAO R )
 WHERE ID_REQUISICAO = :pChaveUnica;

UPDATE DUAL SET DUMMY = DUMMY;

-- Lookup dialogs: the caller's statement wrapped, searched and ordered
SELECT * FROM (
SELECT /*PRG# 2055*/ Nome "Nome", Codigo_Almoxarifado "Almoxarifado" FROM KORVA_MAT.v_Almoxarifado
)
/* Clausula WHERE */
WHERE UPPER("Nome") like UPPER('%CENTRAL%')
/* Clausula ORDER BY */
ORDER BY "Nome";

SELECT T.*  FROM (
select codigo_material "Código", nome "Material" from KORVA_MAT.MATERIAL
) T
/* Clausula WHERE */
WHERE "Código" BETWEEN 10 AND 20 AND ATIVO = 1
/* Clausula ORDER BY */;

-- Filter dialogs
SELECT * FROM ( select codigo_material, nome from korva_mat.material) X where (NOME like 'PARAF%') AND (ATIVO = 1)/* Clausula ORDER BY */ order by "NOME" desc, CODIGO_MATERIAL;

SELECT * FROM ( select codigo_material, nome from korva_mat.material) X where (NOME like 'PARAF%') and 1 = 0;

SELECT * FROM ( select codigo_material, nome from korva_mat.material) X where 1 = 0;

select codigo_material, nome, data_cadastro from korva_mat.material
/* Clausula WHERE */
WHERE
  "NOME" LIKE '%PARAF%'
AND  "CODIGO_MATERIAL" BETWEEN 1 AND 100
OR  "DATA_CADASTRO" >= TO_DATE('01/02/2024','DD/MM/YYYY')
AND  "NOME" IS NULL
AND  "CODIGO_MATERIAL" IN (1,2,3)
AND 1 = 0;

-- Requisition list
SELECT EXCLUIR_REQUISICAO FROM KORVA_RH.FUNCIONARIO
WHERE USERNAME LIKE USER;

select funcionario from(
select username funcionario from KORVA_RH.FUNCIONARIO where username = :username
union all
select f2.username funcionario from KORVA_RH.FUNCIONARIO f, KORVA_RH.FUNCIONARIO_SUBORDINADO s, KORVA_RH.FUNCIONARIO f2
 where f.username = :username
   and s.codigo_funcionario = f.codigo_funcionario
   and f2.codigo_funcionario = s.codigo_subordinado);

select e.codigo_empresa, '('||to_char(e.codigo_empresa,'09')||') '||e.razao_social razao_social,
       NVL(P.CANCELAR_REQUISICAO_AUTOMATIC,0) CANCELAR_REQUISICAO_AUTOMATIC
  from KORVA_FIS.EMPRESA e, KORVA_MAT.PARAMETRO_MATERIAIS P
 where P.CODIGO_EMPRESA = e.CODIGO_EMPRESA
   and KORVA.PERMISSAO_EMPRESA(e.CODIGO_EMPRESA) = 1
 order by razao_social;

insert into KORVA_MAT.REQUISICAO
  (NUMERO_REQUISICAO, ANO_REQUISICAO, DATA, SOLICITANTE, AUTORIZANTE, RETIRANTE, DOCUMENTO, CODIGO_CTE,
   TIPO_REQUISICAO, USO_INTERNO, CODIGO_FUNCIONARIO, SEQUENCIAL_CONTROLE, OBSERVACOES,
   CODIGO_TIPO_MOVIMENTACAO, CODIGO_EMPRESA, CODIGO_ALMOXARIFADO_DESTINO, SEQUENCIAL_ORDEM_SERVICO,
   CODIGO_CLIENTE, CODIGO_ALMOXARIFADO_ORIGEM, ID_BEM, DOCUMENTO_INTEGRACAO)
values
  (:NUMERO_REQUISICAO, :ANO_REQUISICAO, :DATA, :SOLICITANTE, :AUTORIZANTE, :RETIRANTE, :DOCUMENTO, :CODIGO_CTE,
   :TIPO_REQUISICAO, :USO_INTERNO, :CODIGO_FUNCIONARIO, :SEQUENCIAL_CONTROLE, :OBSERVACOES,
   :CODIGO_TIPO_MOVIMENTACAO, :CODIGO_EMPRESA, :CODIGO_ALMOXARIFADO_DESTINO, :SEQUENCIAL_ORDEM_SERVICO,
   :CODIGO_CLIENTE, :CODIGO_ALMOXARIFADO_ORIGEM, :ID_BEM, :DOCUMENTO_INTEGRACAO);

update KORVA_MAT.REQUISICAO
set
  NUMERO_REQUISICAO = :NUMERO_REQUISICAO,
  ANO_REQUISICAO = :ANO_REQUISICAO,
  DATA = :DATA,
  SOLICITANTE = :SOLICITANTE,
  AUTORIZANTE = :AUTORIZANTE,
  RETIRANTE = :RETIRANTE,
  DOCUMENTO = :DOCUMENTO,
  CODIGO_CTE = :CODIGO_CTE,
  TIPO_REQUISICAO = :TIPO_REQUISICAO,
  USO_INTERNO = :USO_INTERNO,
  CODIGO_FUNCIONARIO = :CODIGO_FUNCIONARIO,
  SEQUENCIAL_CONTROLE = :SEQUENCIAL_CONTROLE,
  OBSERVACOES = :OBSERVACOES,
  CODIGO_TIPO_MOVIMENTACAO = :CODIGO_TIPO_MOVIMENTACAO,
  CODIGO_EMPRESA = :CODIGO_EMPRESA,
  CODIGO_ALMOXARIFADO_DESTINO = :CODIGO_ALMOXARIFADO_DESTINO,
  SEQUENCIAL_ORDEM_SERVICO = :SEQUENCIAL_ORDEM_SERVICO,
  CODIGO_CLIENTE = :CODIGO_CLIENTE,
  CODIGO_ALMOXARIFADO_ORIGEM = :CODIGO_ALMOXARIFADO_ORIGEM,
  ID_BEM = :ID_BEM,
  DOCUMENTO_INTEGRACAO = :DOCUMENTO_INTEGRACAO
where
  NUMERO_REQUISICAO = :OLD_NUMERO_REQUISICAO and
  ANO_REQUISICAO = :OLD_ANO_REQUISICAO;

delete from KORVA_MAT.REQUISICAO
where
  NUMERO_REQUISICAO = :OLD_NUMERO_REQUISICAO and
  ANO_REQUISICAO = :OLD_ANO_REQUISICAO;

SELECT /*PRG# 2055*/ R.PERMITE_ALTERAR_REQUISICAO FROM KORVA_RH.FUNCIONARIO R WHERE R.USERNAME = UPPER(:username);

 Select tm.codigo_tipo_movimentacao "Código", tm.Descricao "Descrição", tm.especie_relacionada "Espécie" from korva_mat.tipo_movimentacao tm, korva_mat.especie es   Where es.codigo_especie = tm.codigo_especie order by tm.codigo_tipo_movimentacao ;

 Select TIPO_MOV_REQUISICAO_DEFAULT from korva.usuario_preferencias t, korva_rh.funcionario f WHERE f.id_entidade = t.id_entidade AND f.username = TRIM(USER) ;

 Select requisicao_saida from korva_mat.parametro_materiais
  where codigo_empresa = :codigo_empresa  ;

SELECT requer_objeto_custo, operacao, descricao FROM Korva_Mat.Tipo_Movimentacao T
 WHERE T.Codigo_Tipo_Movimentacao = :codigo ;

 Select count(*) Registros from korva_mat.item_requisicao
 where ano_requisicao = :ano_requisicao and numero_requisicao = :numero_requisicao;

SELECT CODIGO_FUNCIONARIO
  FROM KORVA_RH.FUNCIONARIO
 WHERE USERNAME = :NOME_USUARIO ;

 SELECT /*PRG# 2054*/ t.codigo_tipo_movimentacao, t.operacao, t.classificacao, t.informar_documento_integracao
   from korva_mat.tipo_movimentacao t where t.codigo_tipo_movimentacao = :codigo;

SELECT ATENDIDA FROM korva_mat.requisicao WHERE codigo_empresa = :empresa AND ano_requisicao = :ano AND numero_requisicao = :requisicao;

  SELECT 1
    FROM KORVA_MAT.ITEM_REQUISICAO I, KORVA_MAT.REQUISICAO R
   WHERE I.ANO_REQUISICAO = R.ANO_REQUISICAO
     AND I.NUMERO_REQUISICAO = R.NUMERO_REQUISICAO
     AND R.ANO_REQUISICAO = :ano
     AND R.NUMERO_REQUISICAO = :numero;

SELECT user_id CODIGO_USUARIO FROM All_Users
WHERE username = :nome_usuario;

-- Requisition editor
SELECT 1 FROM KORVA_MAT.ITEM_REQUISICAO I
 WHERE I.ANO_REQUISICAO = :ANO_REQUISICAO
   AND I.NUMERO_REQUISICAO = :NUMERO_REQUISICAO
   AND NVL(I.QUANTIDADE_APROVADA,0) > 0;

SELECT T.*, T.CUSTO_MEDIO * T.QUANTIDADE_REQUISITADA VALOR_SAIDA FROM (
SELECT I.CODIGO_MATERIAL, M.NOME "Nome Material", I.ANO_REQUISICAO, I.NUMERO_REQUISICAO, I.CODIGO_CTE,
       I.ANO_ORDEM_SERVICO, I.NUMERO_ORDEM_SERVICO, I.SEQUENCIAL_MATERIAL, I.CODIGO_OBJETO_CUSTO,
       O.DESCRICAO "Descrição Objeto Custo", I.CODIGO_ALMOXARIFADO, A.NOME "Descricao Almoxarifado",
       I.QUANTIDADE_REQUISITADA, M.CODIGO_UNIDADE_MEDIDA, U.DESCRICAO UNIDADE_MEDIDA, I.QUANTIDADE_RETIRADA,
       I.DATA_ATENDIMENTO, I.ORIGEM, I.QUANTIDADE_APROVADA, I.CODIGO_LOCAL, I.ID_BEM, EQ.descricao descricao_bem,
       EQ.codigo_bem, I.VALOR_UNITARIO, I.REQUISICAO_VALOR, M.CODIGO_FAMILIA, M.CODIGO_GRUPO,
       I.QUANTIDADE_DIGITADA, I.CODIGO_UNIDADE_DIGITADA, M.FORMA_COMPRA, I.CODIGO_EMPENHO,
       E.DESCRICAO Descricao_Empenho, R.Codigo_Tipo_Movimentacao, F.CONTROLA_COTA_CONSUMO,
       I.QUANTIDADE_DIGITADA_RET - I.QUANTIDADE_TRANSFERIDA RETORNO, I.QUANTIDADE_TRANSFERIDA RECEBIDA,
       (SELECT MAX(EA.DESCRICAO) FROM KORVA_MAT.ESTOQUE ES, KORVA_MAT.ENDERECO_ALMOXARIFADO EA
         WHERE ES.CODIGO_ALMOXARIFADO = I.CODIGO_ALMOXARIFADO AND ES.CODIGO_MATERIAL = I.CODIGO_MATERIAL
           AND EA.ID_ENDERECO_ALMOXARIFADO = ES.ID_ENDERECO_ALMOXARIFADO) ENDERECO_ALMOXARIFADO,
       C.DESCRICAO, C.CODIGO_CONTA_CONTABIL,
       KORVA_MAT.CUSTO_MEDIO(M.CODIGO_MATERIAL , R.DATA, R.CODIGO_EMPRESA ) CUSTO_MEDIO, R.USUARIO_CRIACAO
  FROM KORVA_MAT.ITEM_REQUISICAO I, KORVA_MAT.REQUISICAO R, KORVA_MAT.MATERIAL M, KORVA_MAT.ALMOXARIFADO A,
       KORVA_GER.OBJETO_CUSTO O, KORVA_MAT.UNIDADE_MEDIDA U, KORVA_GER.EMPENHO E, KORVA_FIS.BEM EQ,
       KORVA_MAT.FAMILIA F, KORVA_FIS.CONTA_CONTABIL C
 WHERE I.CODIGO_MATERIAL = M.CODIGO_MATERIAL
   AND I.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO
   AND M.CODIGO_UNIDADE_MEDIDA = U.CODIGO_UNIDADE_MEDIDA
   AND M.CODIGO_FAMILIA = F.CODIGO_FAMILIA
   AND I.ANO_REQUISICAO = R.ANO_REQUISICAO
   AND I.NUMERO_REQUISICAO = R.NUMERO_REQUISICAO
   AND I.CODIGO_EMPENHO = E.CODIGO_EMPENHO(+)
   AND I.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO(+)
   AND I.ID_BEM = EQ.ID_BEM(+)
   AND C.CODIGO_CONTA_CONTABIL = NVL(E.CODIGO_CONTA_CONTABIL,C.CODIGO_CONTA_CONTABIL)
   AND I.ANO_REQUISICAO = :ANO_REQUISICAO
   AND I.NUMERO_REQUISICAO = :NUMERO_REQUISICAO) T;

insert into KORVA_MAT.ITEM_REQUISICAO
  (CODIGO_MATERIAL, ANO_REQUISICAO, NUMERO_REQUISICAO, CODIGO_OBJETO_CUSTO, CODIGO_ALMOXARIFADO,
   QUANTIDADE_REQUISITADA, QUANTIDADE_APROVADA, QUANTIDADE_DIGITADA, CODIGO_UNIDADE_DIGITADA,
   CODIGO_EMPENHO, ID_BEM)
values
  (:CODIGO_MATERIAL, :ANO_REQUISICAO, :NUMERO_REQUISICAO, :CODIGO_OBJETO_CUSTO, :CODIGO_ALMOXARIFADO,
   :QUANTIDADE_REQUISITADA, :QUANTIDADE_APROVADA, :QUANTIDADE_DIGITADA, :CODIGO_UNIDADE_DIGITADA,
   :CODIGO_EMPENHO, :ID_BEM);

update KORVA_MAT.ITEM_REQUISICAO
set
  CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO,
  CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO,
  QUANTIDADE_REQUISITADA = :QUANTIDADE_REQUISITADA,
  QUANTIDADE_APROVADA = :QUANTIDADE_APROVADA,
  QUANTIDADE_DIGITADA = :QUANTIDADE_DIGITADA,
  CODIGO_UNIDADE_DIGITADA = :CODIGO_UNIDADE_DIGITADA,
  CODIGO_EMPENHO = :CODIGO_EMPENHO,
  ID_BEM = :ID_BEM
where
  CODIGO_MATERIAL = :OLD_CODIGO_MATERIAL and
  ANO_REQUISICAO = :OLD_ANO_REQUISICAO and
  NUMERO_REQUISICAO = :OLD_NUMERO_REQUISICAO;

delete from KORVA_MAT.ITEM_REQUISICAO
where
  CODIGO_MATERIAL = :OLD_CODIGO_MATERIAL and
  ANO_REQUISICAO = :OLD_ANO_REQUISICAO and
  NUMERO_REQUISICAO = :OLD_NUMERO_REQUISICAO;

Select EXCLUIR_REQUISICAO from korva_rh.funcionario where username = :p_username;

SELECT requer_objeto_custo, operacao, descricao, classificacao, informar_ordem_servico, ordem_servico,
       Gerar_Nota_Saida, gerar_titulo_receber, exige_recepcao_transferencia, informar_equipamento,
       informar_documento_integracao
  FROM Korva_Mat.Tipo_Movimentacao T
 WHERE T.Codigo_Tipo_Movimentacao = :codigo  ;

select /*PRG# 2055*/ Descricao "Descrição", codigo_tipo_movimentacao "Código" from korva_mat.tipo_movimentacao
 WHERE ((classificacao = 'R')or(classificacao = 'T')) and operacao = 'S' and Descricao like :wordsearch
 order by Descricao ;

SELECT /*PRG# 2055*/ Nome "Nome", Codigo_Almoxarifado "Almoxarifado" FROM KORVA_MAT.v_Almoxarifado ;

SELECT OS.SEQUENCIAL_ORDEM_SERVICO "Odem Serviço",
       cast((E.CODIGO_EQUIPAMENTO||'-'||KORVA_FRO.DESCRICAO_EQUIPAMENTO(E.CODIGO_EQUIPAMENTO))as varchar(50)) "Descrição Equipamento",
       OS.DATA_ABERTURA "Data Abertura"
  FROM KORVA_FRO.ORDEM_SERVICO OS, KORVA_FRO.EQUIPAMENTO E
 WHERE OS.CODIGO_EQUIPAMENTO = E.CODIGO_EQUIPAMENTO(+)
   AND OS.DATA_ENCERRAMENTO IS NULL
 ORDER BY DATA_ABERTURA DESC;

SELECT to_char(E.CODIGO_EQUIPAMENTO||'-'||KORVA_FRO.DESCRICAO_EQUIPAMENTO(E.CODIGO_EQUIPAMENTO)) DESCRICAO_EQUIPAMENTO,
       OS.DATA_ABERTURA
  FROM KORVA_FRO.ORDEM_SERVICO OS, KORVA_FRO.EQUIPAMENTO E
 WHERE OS.CODIGO_EQUIPAMENTO = E.CODIGO_EQUIPAMENTO(+)
   AND OS.SEQUENCIAL_ORDEM_SERVICO = :SEQUENCIAL_ORDEM_SERVICO
 ORDER BY OS.DATA_ABERTURA DESC;

SELECT OS.NUMERO_ORDEM_SERVICO "Odem Serviço", OS.DESCRICAO_ORDEM_SERVICO "Descrição",
       I.NUMERO_TAG||' - '||I.DESCRICAO "Descrição Equipamento", OS.DATA_ABERTURA "Data Abertura"
  FROM KORVA_MAN.ORDEM_SERVICO OS, KORVA_MAN.OBJETO_INDUSTRIA I
 WHERE OS.SEQUENCIAL_OBJETO_INDUSTRIA = I.SEQUENCIAL_OBJETO_INDUSTRIA(+)
   AND OS.DATA_ENCERRAMENTO IS NULL
 ORDER BY OS.DATA_ABERTURA DESC;

SELECT  Codigo_Cliente "Código", razao_social "Razão Social",  cgc "CGC"  FROM KORVA_FIN.Cliente order by Razao_social ;

 SELECT /*PRG# 5049*/ * FROM (
SELECT substr(E.DESCRICAO,1,40) "Descrição", E.CODIGO_BEM "Código", EF.NUMERO_PLACA "Placa"
  FROM KORVA_FIS.BEM E, KORVA_FRO.EQUIPAMENTO EF
 WHERE E.ID_BEM = EF.ID_BEM
AND EF.ATIVO_INATIVO = 'A'
UNION ALL
SELECT substr(E.DESCRICAO,1,40) "Descrição", E.CODIGO_BEM "Código", '' "Placa"
  FROM KORVA_FIS.BEM E, KORVA_MAN.OBJETO_INDUSTRIA OI
 WHERE E.ID_BEM = OI.ID_BEM
 )WHERE "Descrição" like :wordsearch order by 1;

SELECT requisitar FROM KORVA_MAT.Grupo_Usuario
WHERE (codigo_grupo = :grupo AND codigo_familia = :familia AND usuario = :usuario );

BEGIN
UPDATE KORVA_MAT.REQUISICAO
SET AUTORIZANTE=:autorizante
WHERE ANO_REQUISICAO=:ano
AND   NUMERO_REQUISICAO=:numero;
COMMIT;
END;
/

-- Item editor
select /*PRG# 1707*/ m.nome,
m.codigo_unidade_medida,
m.forma_compra,
m.codigo_familia, m.codigo_grupo, f.controla_cota_consumo
from korva_mat.material m, korva_mat.familia f
where m.codigo_material = :codigo_material and m.codigo_familia = f.codigo_familia and m.tipo_material = 'M';

SELECT /*PRG# 1707*/ A.Nome, A.Codigo_Almoxarifado, E.ativo
FROM KORVA_MAT.v_Almoxarifado A, korva_mat.estoque E
WHERE codigo_empresa = :codigo_empresa
AND A.codigo_almoxarifado = E.codigo_almoxarifado
AND E.codigo_material = :codigo_material
AND A.codigo_almoxarifado = :codigo_almoxarifado ;

select /*PRG# 1707*/ korva_mat.pkg_conta_corrente_estoque.quantidade_convertida(:codigo_material,:quantidade,:codigo_unidade_medida) quantidade_convertida
from dual;

 Select /*PRG# 1707*/ ativo from korva_ger.empenho
  Where codigo_empenho = :codigo_empenho;

  SELECT X.* FROM(
SELECT E.DESCRICAO "Descrição", E.CODIGO_EMPENHO "Código"
  FROM KORVA_MAT.GRUPO_OBJETO_EMPENHO Ge, KORVA_GER.EMPENHO E, korva_mat.material m, korva_mat.grupo G
 WHERE ge.codigo_empenho = e.codigo_empenho
   AND ge.codigo_grupo = m.codigo_grupo
   AND m.codigo_grupo  = g.codigo_grupo
   AND m.codigo_familia = ge.codigo_familia
   AND G.permite_todas_contas_consumo = 0
   AND e.ativo = 1 and e.tipo_empenho_financeiro = 1
   AND m.codigo_material = :material
 union all
SELECT p.DESCRICAO "Descrição", p.CODIGO_EMPENHO "Código"
  FROM KORVA_GER.EMPENHO p, korva_mat.material m, korva_mat.grupo g
 WHERE p.ativo = 1
   AND m.codigo_familia = g.codigo_familia
   AND m.codigo_grupo = g.codigo_grupo
   AND g.permite_todas_contas_consumo = 1
   AND m.codigo_material = :material
     )X
 ,korva_fis.conta_contabil cc
 WHERE cc.conta = X."Código"
   AND (cc.codigo_empresa = :codigo_empresa
        OR cc.codigo_empresa IN (SELECT fl.codigo_empresa FROM korva_fis.filial fl WHERE fl.codigo_empresa_filial = :codigo_empresa))
AND korva_fis.pkg_conta_contabil.possui_filhos(cc.codigo_conta_contabil) = 0;

SELECT /*PRG# 1707*/ ativo from KORVA_ger.objeto_custo
where codigo_objeto_custo = :codigo_objeto_custo ;

 SELECT /*PRG# 1707*/ CODIGO_FUNCIONARIO
   FROM KORVA_RH.FUNCIONARIO
  WHERE USERNAME = :USUARIO ;

SELECT /*PRG# 1707*/ korva_mat.estoque_atual_almoxarifado(:material,:almoxarifado,trunc(sysdate)) ESTOQUE FROM Dual;

SELECT EA.DESCRICAO
  FROM KORVA_MAT.ESTOQUE E, KORVA_MAT.ENDERECO_ALMOXARIFADO EA
 WHERE E.ID_ENDERECO_ALMOXARIFADO = EA.ID_ENDERECO_ALMOXARIFADO
   AND E.CODIGO_MATERIAL = :material
   AND E.CODIGO_ALMOXARIFADO = :almoxarifado;

-- Approval
SELECT /*PRG# 1482*/ * FROM( SELECT I.CODIGO_MATERIAL, M.NOME "Nome Material", R.ATENDIDA ATENDIDAS, I.ANO_REQUISICAO, I.NUMERO_REQUISICAO, I.CODIGO_CTE, I.ANO_ORDEM_SERVICO, I.NUMERO_ORDEM_SERVICO, I.SEQUENCIAL_MATERIAL, I.CODIGO_OBJETO_CUSTO, O.DESCRICAO "Descrição Objeto Custo", I.CODIGO_ALMOXARIFADO, A.NOME "Descricao Almoxarifado", I.QUANTIDADE_REQUISITADA, M.CODIGO_UNIDADE_MEDIDA, I.QUANTIDADE_RETIRADA, I.DATA_ATENDIMENTO, I.ORIGEM, I.QUANTIDADE_APROVADA, I.CODIGO_LOCAL, I.CODIGO_EQUIPAMENTO, I.VALOR_UNITARIO, I.REQUISICAO_VALOR, M.CODIGO_FAMILIA, M.CODIGO_GRUPO, F.CONTROLA_COTA_CONSUMO FROM KORVA_MAT.ITEM_REQUISICAO I, KORVA_MAT.REQUISICAO R, KORVA_MAT.MATERIAL M, KORVA_MAT.ALMOXARIFADO A, KORVA_GER.OBJETO_CUSTO O, KORVA_MAT.FAMILIA F WHERE I.CODIGO_MATERIAL = M.CODIGO_MATERIAL AND I.NUMERO_REQUISICAO = R.NUMERO_REQUISICAO AND I.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO AND I.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO (+) AND M.CODIGO_FAMILIA = F.CODIGO_FAMILIA AND I.ANO_REQUISICAO = :ANO_REQUISICAO AND I.NUMERO_REQUISICAO = :NUMERO_REQUISICAO AND NVL(I.QUANTIDADE_APROVADA,0) = 0 );

update /*PRG# 1482*/ KORVA_MAT.ITEM_REQUISICAO
set
  CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO,
  CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO,
  QUANTIDADE_REQUISITADA = :QUANTIDADE_REQUISITADA,
  QUANTIDADE_APROVADA = :QUANTIDADE_APROVADA,
  CODIGO_LOCAL = :CODIGO_LOCAL
where
  CODIGO_MATERIAL = :OLD_CODIGO_MATERIAL and
  ANO_REQUISICAO = :OLD_ANO_REQUISICAO and
  NUMERO_REQUISICAO = :OLD_NUMERO_REQUISICAO;

insert into /*PRG# 1482*/ KORVA_MAT.ITEM_REQUISICAO
  (CODIGO_MATERIAL, ANO_REQUISICAO, NUMERO_REQUISICAO, CODIGO_OBJETO_CUSTO, CODIGO_ALMOXARIFADO,
   QUANTIDADE_REQUISITADA, QUANTIDADE_APROVADA, CODIGO_LOCAL)
values
  (:CODIGO_MATERIAL, :ANO_REQUISICAO, :NUMERO_REQUISICAO, :CODIGO_OBJETO_CUSTO, :CODIGO_ALMOXARIFADO,
   :QUANTIDADE_REQUISITADA, :QUANTIDADE_APROVADA, :CODIGO_LOCAL);

delete from /*PRG# 1482*/ KORVA_MAT.ITEM_REQUISICAO
where
  CODIGO_MATERIAL = :OLD_CODIGO_MATERIAL and
  ANO_REQUISICAO = :OLD_ANO_REQUISICAO and
  NUMERO_REQUISICAO = :OLD_NUMERO_REQUISICAO;

SELECT /*PRG# 1482*/ autoriza_requisicao FROM KORVA_MAT.Grupo_Usuario
WHERE (codigo_grupo = :grupo AND codigo_familia = :familia AND usuario = :usuario );

update /*PRG# 1482*/ KORVA_MAT.ITEM_REQUISICAO
  set ITEM_REQUISICAO.quantidade_aprovada = ITEM_REQUISICAO.quantidade_requisitada
 where ITEM_REQUISICAO.ano_requisicao = :ano_requisicao
   and ITEM_REQUISICAO.numero_requisicao = :numero_requisicao
   and ITEM_REQUISICAO.codigo_material = :codigo_material ;

SELECT /*PRG# 1482*/ COUNT(*) "QUANTIDADE" FROM KORVA_MAT.Item_Requisicao
WHERE (numero_requisicao = :numero AND ano_requisicao = :ano AND quantidade_aprovada = 0 );

update /*PRG# 1482*/ korva_mat.requisicao
   set requisicao.autorizante = :usuario
      ,requisicao.situacao = 'A'
 WHERE requisicao.numero_requisicao = :numero
   AND requisicao.ano_requisicao = :ano ;

-- Stock query
SELECT * FROM KORVA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :CODIGO_MATERIAL;

-- Purchase requests
 SELECT 1 FROM KORVA_MAT.ESTOQUE E WHERE E.CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO AND E.CODIGO_MATERIAL = :CODIGO_MATERIAL ;

SELECT /*PRG #1598*/ COUNT(*) CONTADOR FROM KORVA_MAT.GRUPO_OBJETO_EMPENHO
 WHERE CODIGO_FAMILIA = :familia AND CODIGO_GRUPO = :grupo;

SELECT /*PRG #1598*/ NVL(LEAD_TIME,0) LEAD_TIME FROM KORVA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :material;

select 1 from korva_fis.empresa e where korva.permissao_empresa(e.codigo_empresa) = 1 and e.codigo_empresa = :p_codigo_empresa;

SELECT /*PRG #1598*/ CODIGO_ALMOXARIFADO , NOME FROM KORVA_MAT.V_ALMOXARIFADO A WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA  AND CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO   AND EXISTS (SELECT 1 FROM KORVA_MAT.ESTOQUE E WHERE E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO ) ;

 SELECT /*PRG #1598*/ DISTINCT M.CODIGO_FAMILIA, M.CODIGO_GRUPO, M.CODIGO_MATERIAL, E.CODIGO_ALMOXARIFADO,
 nvl(M.aplicacao_direta,0)aplicacao_direta, M.TIPO_MATERIAL, M.NOME
   FROM KORVA_MAT.ESTOQUE E, KORVA_MAT.ALMOXARIFADO A, KORVA_MAT.ENDERECO_ALMOXARIFADO EA,
        KORVA_MAT.MATERIAL M, KORVA_MAT.GRUPO G
  WHERE E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO
    AND E.ID_ENDERECO_ALMOXARIFADO = EA.ID_ENDERECO_ALMOXARIFADO(+)
    AND E.CODIGO_MATERIAL = M.CODIGO_MATERIAL
    AND M.CODIGO_FAMILIA = G.CODIGO_FAMILIA
    AND M.CODIGO_GRUPO = G.CODIGO_GRUPO
    AND M.CODIGO_MATERIAL = :material
    AND G.ATIVO = 1
 AND nvl(M.APLICACAO_DIRETA,0) = 0
 AND E.CODIGO_ALMOXARIFADO = '12'
 ORDER BY M.NOME ;

select nvl(APLICACAO_DIRETA,0)APLICACAO_DIRETA, TIPO_MATERIAL from KORVA_MAT.Material where codigo_material = :material;

insert into KORVA_MAT.SOLICITACAO_COMPRA_ANEXOS
  (id_solicitacao_compra_anexos, ano_solicitacao, numero_solicitacao, nome_arquivo, anexo,
   enviar_fornecedor, usuario, data)
values
  (:id_solicitacao_compra_anexos, :ano_solicitacao, :numero_solicitacao, :nome_arquivo, :anexo,
   1, :usuario, :data);

select korva_mat.saidas(m.codigo_material, trunc(sysdate, 'MONTH'), sysdate, a.codigo_empresa) consumo_mes_atual,
       nvl(korva_mat.pkg_solicitacao_compra.consumo_medio_trimestre(m.codigo_material, :data_solicitacao, a.codigo_empresa), 0) consumo_medio_trimestral,
       nvl(korva_mat.pkg_ordem_compra.quantidade_pendente(m.codigo_material, :codigo_empresa), 0) oc_pendente
  from korva_mat.estoque e, korva_mat.material m, korva_mat.almoxarifado a
 where m.codigo_material = :material
   and a.codigo_almoxarifado = m.codigo_almoxarifado
   and e.codigo_material(+) = m.codigo_material
   and e.codigo_almoxarifado(+) = :codigo_almoxarifado
   and e.ativo(+) = 1 ;

-- Item checks
select codigo_objeto_custo from KORVA_RH.Funcionario WHERE username = UPPER(:username) ;

select /*PRG# 2055*/ korva_mat.pkg_conta_corrente_estoque.quantidade_convertida(:codigo_material,:quantidade,:codigo_unidade_medida) quantidade_convertida
from dual;

select O.CODIGO_OBJETO_CUSTO
  FROM KORVA_GER.Objeto_Custo_Funcionario O, KORVA_RH.Funcionario F
 WHERE O.CODIGO_FUNCIONARIO = F.CODIGO_FUNCIONARIO
   AND O.CODIGO_OBJETO_CUSTO = :codigo_objeto_custo
   AND UPPER(F.UserName) = UPPER(:username)
UNION ALL
select F.CODIGO_OBJETO_CUSTO
  FROM KORVA_RH.Funcionario F
 WHERE F.CODIGO_OBJETO_CUSTO = :codigo_objeto_custo
   AND UPPER(F.UserName) = UPPER(:username) ;

select /*PRG# 2055*/ korva_mat.custo_medio(:codigo_material, :data, :codigo_empresa) custo from dual;

select korva_mat.pkg_requisicao_reservado.saldo_disponivel(:material,:almoxarifado,trunc(sysdate),:ano_requisicao, :numero_requisicao) ESTOQUE_DISPONIVEL,
       korva_mat.estoque_atual_almoxarifado (:material,:almoxarifado,trunc(sysdate)) ESTOQUE_MATERIAL,
       korva_mat.permite_estoque_negativo(:material) PERMITE_ESTOQUE_NEGATIVO
  from Dual;

select tipo from korva_mat.historico_bloqueio_material h
 where h.codigo_material = :material
   and data = (select max(data) from korva_mat.historico_bloqueio_material where codigo_material = :material);

select /*PRG# 2055*/ 1 from korva_ger.empenho
 where codigo_empenho = :empenho ;

select /*PRG# 2055*/ 1 from korva_mat.grupo_objeto_empenho g, korva_mat.material m
 where m.codigo_material = :codigo_material
   and g.codigo_familia = m.codigo_familia
   and g.codigo_grupo = m.codigo_grupo
   and g.codigo_empenho      = :codigo_empenho
   and g.codigo_objeto_custo      = :codigo_objeto_custo ;

SELECT 1 FROM KORVA_GER.EMPENHO E
  WHERE E.ATIVO                   = 1
    AND E.TIPO_EMPENHO_FINANCEIRO = 1
    AND E.CODIGO_EMPENHO = :CODIGO_EMPENHO;
